// The database object and the environment in a console started on the embedded server, with
// two servers of one store: the partition object's information, locks and local copies, and
// the console's own log-ins, log-outs and database commands reaching the module.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "objects_fixture.h"
#include "tqor_api.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_test_support.h"

using objtest::settle;
using objtest::showNow;
using tqortest::Boxes;

namespace {

// Brews starts with no object, so tests that create one use it. Interim starts with an object that
// ann has locked, so tests of another user's lock use that. The number in the object and lock
// lines has to match kPartition, because lockOwner looks the object up by that type.
const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user ann 0xFFFF ann-pw
app Retail
db Retail Brews
db Retail Interim
app Demo
db Demo Main
object Retail Interim 1048576 Interim not a definition file
lock Retail Interim 1048576 Interim ann
server BETA
user admin 0xFFFF beta-pw
app Sales
db Sales Target
)";

const uint32_t kPartition = QOR_OBJ_PARTITION;

// Messages of the client library, which the console would show in boxes nobody answers here.
std::vector<std::string> g_serverMessages;
QORSTS QORAPI KeepMessage(void*, int32_t number, int32_t level, const char*, const char*) {
  g_serverMessages.push_back(std::to_string(level) + ":" + std::to_string(number));
  return 1;
}

using LockFn = decltype(TQorApi::QorLockObject);
// A plain function pointer in the API table cannot carry state, so the replacement below finds the
// real function and ann's context in these two globals. Both have to be set before the replacement
// is installed.
LockFn g_realLock = nullptr;
QORHCTX g_annContext = 0;
// Another user takes the lock just before the module asks for it.
QORSTS QORAPI LockAfterAnn(QORHCTX context, uint32_t type, const char* app, const char* db, const char* object) {
  // The result of ann's attempt is dropped. The module sees the result of the second call, so its
  // refusal comes from the server and is not made up here.
  g_realLock(g_annContext, type, app, db, object);
  return g_realLock(context, type, app, db, object);
}

// Adds to the base console a second server, a private temporary folder and a saved copy of the API
// table, so a test may overwrite table entries freely.
class CubeOnStore : public objtest::ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    // A fatal assertion in the base ends just that function, so its failure has to be checked here
    // before the rest relies on it.
    if (HasFatalFailure()) return;
    temp_ = root_ + "temp";
    CreateDirectoryA(temp_.c_str(), nullptr);
    // Set before any test fetches an object, so that leftovers() counts the copies made in this
    // test's own folder.
    SetEnvironmentVariableA("TEMP", temp_.c_str());
    g_serverMessages.clear();
    previousHook_ = admSetApiMessageHook(KeepMessage);
    // This copies the whole table by value, so TearDown can undo any entry a test replaced.
    savedApi_ = tqorApi();
    browser_ = logIn();
    uint16_t access = 0;
    QORHCTX beta = 0;
    // BETA is logged in through the library and then registered with the console by hand.
    // Registration is the step that gives the module its second server.
    ASSERT_EQ(0, objtest::lib().login(g_hApiInstance, "BETA", "admin", "beta-pw", &access, &beta));
    ASSERT_EQ(0, admRegisterConnection(beta, g_hwndFrame, "BETA", "admin", "beta-pw", FALSE));
    settle();
  }

  void TearDown() override {
    // The real functions go back before the base shuts down, so that no call made during shutdown
    // lands in a test's replacement.
    tqorApi() = savedApi_;
    admSetApiMessageHook(previousHook_);
    ConsoleOnStore::TearDown();
    SetEnvironmentVariableA("TEMP", nullptr);
  }

  // Logs ann in on first use and returns the same context afterwards. The check is EXPECT because
  // a fatal assertion cannot be used in a function that returns a value.
  QORHCTX annContext() {
    if (!ann_) {
      uint16_t access = 0;
      EXPECT_EQ(0, objtest::lib().login(g_hApiInstance, "ALPHA", "ann", "ann-pw", &access, &ann_));
    }
    return ann_;
  }

  // Temporary copies left in the temporary folder.
  int leftovers() const {
    int n = 0;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((temp_ + "\\QOR*.TMP").c_str(), &found);
    // No matching file gives an invalid handle, which counts as zero copies.
    if (h == INVALID_HANDLE_VALUE) return 0;
    // The search has already delivered its first match when it opens, so the count goes up before
    // the next one is asked for.
    do ++n;
    while (FindNextFileA(h, &found));
    FindClose(h);
    return n;
  }

  static TQorCube* cube(const char* path) {
    TQorCube* c = GetCubeFromPath(path);
    EXPECT_NE(nullptr, c) << path;
    return c;
  }

  // The partition object bears the name of its database, hence db twice. The answer is the owner's
  // name, "-" for an object without a lock, or "(none)" when there is no object.
  std::string lockOwner(const char* app, const char* db) { return storeLockOwner(kPartition, app, db, db); }

  // Lists the databases in list order, adding "@0" to one without a context and "!" to a stale
  // one. A disconnected, stale Main of Demo therefore reads "ALPHA:Demo:Main@0!".
  std::vector<std::string> cubes() {
    std::vector<std::string> out;
    for (POSITION pos = g_qorEnv.Cubes().GetHeadPosition(); pos;) {
      TQorCube* c = static_cast<TQorCube*>(g_qorEnv.Cubes().GetNext(pos));
      out.push_back(std::string(c->GetPath()) + (c->GetContext() ? "" : "@0") + (c->IsStale() ? "!" : ""));
    }
    return out;
  }

  std::string temp_;
  HWND browser_ = nullptr;
  QORHCTX ann_ = 0;
  QORMESSAGEFN previousHook_ = nullptr;
  TQorApi savedApi_;
};

using Strings = std::vector<std::string>;

TEST_F(CubeOnStore, LoginsAttachEveryDatabaseOfBothServers) {
  EXPECT_EQ((Strings{"ALPHA:Demo:Main", "ALPHA:Retail:Brews", "ALPHA:Retail:Interim", "BETA:Sales:Target"}), cubes());
  EXPECT_NE(cube("ALPHA:Retail:Brews")->GetContext(), cube("BETA:Sales:Target")->GetContext());
  // The path is given in lower case on purpose: lookup ignores case.
  EXPECT_EQ("admin", std::string(cube("beta:sales:target")->GetLogin()->GetUser()));
}

// The console's own commands and a log-out of one of two servers reach the module.
TEST_F(CubeOnStore, ConsoleCommandsAndLogoutReachTheList) {
  // This reference keeps the entry in the list after its application is deleted below. The Release
  // at the end of the test balances it.
  cube("ALPHA:Demo:Main")->AddRef();
  activate(browser_);
  browse(browser_, "Retail", "Brews");
  qortest::DialogWatcher rename;
  // The handler is set up before the command is sent, so it is ready when the dialog opens.
  rename.Then([&](const qortest::SeenDialog& seen) {
    showNow(seen.hwnd);
    SetDlgItemTextA(seen.hwnd, IDC_RENAME_NEWNAME, "Later");
    qortest::ClickButton(seen.hwnd, IDOK);
    settle();
  });
  qortest::SendCommand(g_hwndFrame, 204);
  settle();
  // Later stands before Interim although it sorts after it: a rename changes the entry in place
  // and does not move it.
  EXPECT_EQ((Strings{"ALPHA:Demo:Main", "ALPHA:Retail:Later", "ALPHA:Retail:Interim", "BETA:Sales:Target"}), cubes());

  // With no database named, the next command acts on the application Demo itself, and Main goes
  // with it.
  browse(browser_, "Demo", "");
  qortest::DialogWatcher remove;
  remove.ThenPress(IDYES);
  qortest::SendCommand(g_hwndFrame, 225);
  settle();
  EXPECT_EQ((Strings{"ALPHA:Demo:Main@0!", "ALPHA:Retail:Later", "ALPHA:Retail:Interim", "BETA:Sales:Target"}), cubes())
      << "a referenced database of a deleted application stays, disconnected";

  // Nothing holds a reference to BETA's database, so its entry disappears completely, unlike
  // Demo's, while ALPHA's entries keep their contexts.
  admLogoutConnection(admFindConnectionByServer("BETA"), TRUE, FALSE);
  settle();
  EXPECT_EQ((Strings{"ALPHA:Demo:Main@0!", "ALPHA:Retail:Later", "ALPHA:Retail:Interim"}), cubes());
  cube("ALPHA:Demo:Main")->Release();
}

TEST_F(CubeOnStore, MissingObjectReadsAsAnUnlockedEmptyRecord) {
  Boxes boxes;
  TQorCube* brews = cube("ALPHA:Retail:Brews");
  QOROBJINFO* info = nullptr;
  ASSERT_EQ(1, brews->GetRgnObjInfo(&info));
  ASSERT_NE(nullptr, info);
  EXPECT_EQ(0, info->locked);
  EXPECT_EQ("", std::string(info->user));
  // The record belongs to the caller and goes back through the library's own free.
  objtest::lib().free(g_hApiInstance, info);
  // Starts as TRUE so that the FALSE below proves the call wrote its answer. The return value
  // reports success, not existence.
  BOOL exists = TRUE;
  EXPECT_EQ(1, brews->RgnObjExists(&exists));
  EXPECT_FALSE(exists);
  EXPECT_EQ(0, brews->IsRgnObjLocked(&exists));
  EXPECT_FALSE(exists);
  EXPECT_TRUE(boxes.shown.empty());
}

// Only "no such object" means a database without definitions: any other failure (an object
// whose lock is recorded but whose file is gone, among them) fails, reported with code 12,
// and nothing is created over what the server holds.
TEST_F(CubeOnStore, OtherInfoFailuresFailAndCreateNothing) {
  for (QORSTS failure : {QORSTS(QOR_STS_NO_OBJECT2), QORSTS(QOR_STS_UNREACHABLE), QORSTS(QOR_STS_ACCESS)}) {
    SCOPED_TRACE(failure);
    TQorCube* brews = cube("ALPHA:Retail:Brews");
    // The forced failure stays in force for both calls below, until it is cleared with a null
    // name.
    objtest::lib().failCall("QorGetObjectInfo", failure);
    Boxes boxes;
    BOOL exists = TRUE;
    EXPECT_EQ(0, brews->RgnObjExists(&exists));
    QOROBJINFO* info = nullptr;
    EXPECT_EQ(0, brews->GetRgnObjInfo(&info));
    EXPECT_EQ(nullptr, info);
    objtest::lib().failCall(nullptr, 0);
    // One box for each of the two failed calls, and both must carry the same text.
    ASSERT_EQ(2u, boxes.shown.size());
    EXPECT_NE(std::string::npos, boxes.shown[0].text.find("ALPHA:Retail:Brews")) << boxes.shown[0].text;
    EXPECT_EQ(boxes.shown[0].text, boxes.shown[1].text);
    EXPECT_EQ("(none)", lockOwner("Retail", "Brews")) << "no object was made";
  }
}

// A lock that another user holds stays through an implicit release; a fetch that would lock
// it fails and leaves no copy behind.
TEST_F(CubeOnStore, AnotherUsersLockSurvivesImplicitRelease) {
  TQorCube* interim = cube("ALPHA:Retail:Interim");
  Boxes boxes;
  // The second argument asks for a lock. Without it the fetch succeeds even though ann holds the
  // object.
  ASSERT_EQ(1, interim->GetRegionObject(nullptr, FALSE));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(interim->GetFileLink()));
  EXPECT_EQ(1, interim->RemoveFileLink(11));
  EXPECT_EQ("ann", lockOwner("Retail", "Interim"));
  EXPECT_EQ(0, leftovers());

  EXPECT_EQ(0, interim->GetRegionObject(nullptr, TRUE)) << "the server refuses the lock";
  EXPECT_EQ(0u, interim->HoldsLock());
  EXPECT_TRUE(interim->GetFileLink().IsEmpty());
  EXPECT_EQ(0, leftovers()) << "the empty file of the failed fetch is gone";
  EXPECT_EQ(1, interim->RemoveFileLink(11));
  EXPECT_EQ("ann", lockOwner("Retail", "Interim"));
  EXPECT_TRUE(boxes.shown.empty()) << "the server's message came through the console";
}

// A lock the same user held before this console took it is not this console's to release.
TEST_F(CubeOnStore, LockHeldBeforeIsNotReleased) {
  TQorCube* brews = cube("ALPHA:Retail:Brews");
  Boxes boxes;
  ASSERT_EQ(1, brews->NewRgnObj(nullptr, FALSE));
  EXPECT_EQ(1, brews->RemoveFileLink(10));
  // A second connection of the same user, so the server sees admin as the owner while the module
  // has taken no lock itself.
  QORHCTX other = adminContext();
  LockFn lock = nullptr;
  objtest::bindCall(LoadLibraryA("QORAPIN.dll"), lock, "QorLockObject");
  ASSERT_EQ(0, lock(other, kPartition, "Retail", "Brews", "Brews"));
  // Locking succeeds because the user already owns the lock, but HoldsLock stays 0. That
  // difference is what makes mode 11 leave the lock alone further down.
  EXPECT_EQ(1, brews->LockRgnObj());
  EXPECT_EQ(0u, brews->HoldsLock());
  ASSERT_EQ(1, brews->GetRegionObject(nullptr, TRUE));
  EXPECT_EQ(0u, brews->HoldsLock());
  EXPECT_EQ(1, brews->RemoveFileLink(11));
  EXPECT_EQ("admin", lockOwner("Retail", "Brews"));
  EXPECT_EQ(0, leftovers());
}

TEST_F(CubeOnStore, NewObjectLockedAndReleased) {
  TQorCube* brews = cube("ALPHA:Retail:Brews");
  Boxes boxes;
  ASSERT_EQ(1, brews->NewRgnObj(nullptr, TRUE));
  EXPECT_EQ(1u, brews->HoldsLock());
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(brews->GetFileLink()));
  EXPECT_EQ("admin", lockOwner("Retail", "Brews"));
  // Here the module took the lock itself, so mode 11 does release it, and the owner goes from
  // "admin" to "-".
  EXPECT_EQ(1, brews->RemoveFileLink(11));
  EXPECT_EQ("-", lockOwner("Retail", "Brews"));
  EXPECT_EQ(0, leftovers());
  EXPECT_TRUE(boxes.shown.empty());
}

// Mode 12 asks once whether to release a lock this user holds; No keeps it.
TEST_F(CubeOnStore, ModeTwelveAsksOnce) {
  TQorCube* brews = cube("ALPHA:Retail:Brews");
  ASSERT_EQ(1, brews->NewRgnObj(nullptr, TRUE));
  // No has to come first: it leaves the lock in place for the second round, whereas Yes would
  // release it and leave nothing to ask about.
  for (int answer : {IDNO, IDYES}) {
    Boxes boxes;
    boxes.answers.push_back(answer);
    EXPECT_EQ(1, brews->RemoveFileLink(12));
    ASSERT_EQ(1u, boxes.shown.size());
    // Position 0 means that the question begins with the database path.
    EXPECT_EQ(0u, boxes.shown[0].text.find("ALPHA:Retail:Brews: ")) << boxes.shown[0].text;
    EXPECT_EQ(UINT(MB_YESNO), boxes.shown[0].style);
    EXPECT_EQ(answer == IDNO ? "admin" : "-", lockOwner("Retail", "Brews"));
  }
  Boxes none;
  EXPECT_EQ(1, brews->RemoveFileLink(12));
  EXPECT_TRUE(none.shown.empty()) << "nothing locked: nothing asked";
  EXPECT_EQ(0, leftovers());
}

// Another user locks the new object between its creation and the module's lock: code 14
// with the database path, and no local file left.
TEST_F(CubeOnStore, NewObjectLockedByAnotherUserInBetween) {
  TQorCube* brews = cube("ALPHA:Retail:Brews");
  g_annContext = annContext();
  // The real function is saved before the entry is replaced. In the other order LockAfterAnn would
  // call itself without end.
  g_realLock = tqorApi().QorLockObject;
  tqorApi().QorLockObject = LockAfterAnn;
  Boxes boxes;
  EXPECT_EQ(0, brews->NewRgnObj(nullptr, TRUE));
  ASSERT_EQ(1u, boxes.shown.size());
  EXPECT_NE(std::string::npos, boxes.shown[0].text.find("ALPHA:Retail:Brews")) << boxes.shown[0].text;
  EXPECT_TRUE(brews->GetFileLink().IsEmpty());
  EXPECT_EQ(0u, brews->HoldsLock());
  EXPECT_EQ(0, leftovers());
  // The failed call does not take the new object back: it stays on the server under ann's lock.
  EXPECT_EQ("ann", lockOwner("Retail", "Brews"));
}

// Reports success with zero records, so the module has to handle an empty answer and not an error.
QORSTS QORAPI NoAccessRecords(QORHCTX, const char*, const char*, const char*, uint16_t* count, QORDBACCESS** records) {
  *count = 0;
  *records = nullptr;
  return 0;
}

TEST_F(CubeOnStore, AccessMask) {
  TQorCube* brews = cube("ALPHA:Retail:Brews");
  uint16_t access = 0;
  ASSERT_EQ(1, brews->GetDbAccess(&access));
  // Any one bit of the mask is enough to pass.
  EXPECT_NE(0, access & 0x137) << "a supervisor may change definitions";
  tqorApi().QorGetDatabaseAccess = NoAccessRecords;
  // Filled with ones so that the zero below must have been written by the call.
  access = 0xFFFF;
  EXPECT_EQ(1, brews->GetDbAccess(&access));
  EXPECT_EQ(0, access) << "no access record: no access";
  // No server GAMMA exists and the context is 0, so the call fails, yet it still has to clear the
  // mask.
  TQorCube* offline = g_qorEnv.GetDatabase("GAMMA", "App", "Db", 0);
  access = 0xFFFF;
  EXPECT_EQ(0, offline->GetDbAccess(&access));
  EXPECT_EQ(0, access);
}

TEST_F(CubeOnStore, ActivationFollowsTheCube) {
  TQorCube* brews = cube("ALPHA:Retail:Brews");
  TQorCube* interim = cube("ALPHA:Retail:Interim");
  ASSERT_EQ(brews->GetContext(), interim->GetContext()) << "one connection serves both";
  EXPECT_EQ(1, brews->MakeActive());
  // Both databases share one context, which has one active database, so this call must displace
  // Brews.
  EXPECT_EQ(1, interim->MakeActive());
  // Asks the server which database is active instead of trusting the module. The two returned
  // strings are the caller's to free.
  auto getActive = tqorApi().QorGetActive;
  char* app = nullptr;
  char* db = nullptr;
  uint16_t access = 0;
  ASSERT_EQ(0, getActive(interim->GetContext(), &app, &db, &access));
  EXPECT_EQ("Retail/Interim", std::string(app) + "/" + db);
  objtest::lib().free(g_hApiInstance, app);
  objtest::lib().free(g_hApiInstance, db);
  // Brews is no longer active, but its application Retail is also Interim's and counts as loaded.
  EXPECT_EQ(1, brews->IsApplicationLoaded());
}

}  // namespace
