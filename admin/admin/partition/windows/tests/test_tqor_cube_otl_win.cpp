// Replication, cell counts and outline changes of a database, run by the console against two
// servers of one embedded store: ALPHA's Retail Src gives data and outline changes to BETA's
// Other T1 and T2 (replicated). Outline changes are made as the outline editor saves them.
// The client library's calls are recorded on their way to the real ones; no library block
// outlives a scenario.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "adm_platform.h"
#include "objects_fixture.h"
#include "out_edit.h"
#include "out_file.h"
#include "out_model.h"
#include "tqor_api.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_hooks.h"
#include "tqor_metachange.h"
#include "tqor_otlsync.h"
#include "tqor_replication.h"
#include "tqor_ids.h"
#include "adm_connect.h"
#include "gui_test.h"
#include "tqor_regionmap.h"
#include "tqor_test_support.h"

namespace {

using objtest::settle;

// All three databases start from this one text, so a member missing on one side later can only
// come from a scenario's own edit. The dots give the depth: Qtr1 and Qtr2 are children of Year,
// Jan and Feb of Qtr1.
const char kOutline[] =
    "dim Year time dense\n.Qtr1\n..Jan\n..Feb\n.Qtr2\n"
    "dim Market standard sparse\n.East\n.Ost\n.West\n"
    "end\n";

// Each partition has to be declared twice, once in the source's text and once in the target's, and
// the two must agree on area and partner. The loop therefore builds both halves of T1 and T2
// together. The store holds one data cell, Jan East with value 5, which is why the area later
// counts exactly one cell at the source.
std::string otlFixture() {
  std::string a = "server ALPHA\nuser admin 0xFFFF sup3r-secret\napp Retail\ndb Retail Src\noutline Retail Src Src\n" +
                  std::string(kOutline) + "cell Retail Src 5 I Jan East\n";
  std::string b = "server BETA\nuser admin 0xFFFF beta-pw\napp Other\n";
  for (const char* t : {"T1", "T2"}) {
    a += std::string("partition Retail Src 1 1 BETA Other ") + t + "\n  login admin beta-pw\n  area East,\nend\n";
    b += std::string("db Other ") + t + "\noutline Other " + t + " " + t + "\n" + kOutline;
    b += std::string("partition Other ") + t + " 1 2 ALPHA Retail Src\n  login admin sup3r-secret\n  area East,\nend\n";
  }
  return a + b;
}

// Installed as the API message hook by both fixtures. It reads none of its arguments and answers 1
// to every message.
QORSTS QORAPI KeepMessage(void*, int32_t, int32_t, const char*, const char*) { return 1; }

// The recorders below are plain functions put into a table of function pointers, so they can't
// reach the fixture's members; what they share lives here and is reset in SetUp. g_real is the
// table as it was before the recorders went in. Forwarding through tqorApi() instead would make a
// recorder call itself.
TQorApi g_real;
std::vector<std::string> g_calls;
bool g_refuseActivation = false;
int g_statusCalls = 0;
// Zero-based number of the status call that is to fail. The counter starts at 0 and only grows, so
// -1 matches no call.
int g_failStatusAt = -1;
bool g_fakeStatus = false;
TQorModelHooks g_savedHooks;

// Builds the "server:application:database" form used in the expected call lists. Null names are
// written out because constructing a std::string from a null pointer is undefined.
std::string names(const char* server, const char* application, const char* database) {
  return std::string(server ? server : "(null)") + ":" + (application ? application : "(null)") + ":" +
         (database ? database : "(null)");
}

// Recorded before it is forwarded, so a request the server turns down still leaves its line. Two
// targets with all cells give "put 2 0 BETA:Other:T1 BETA:Other:T2"; an empty request gives "put 0
// 1" with no names after it.
QORSTS QORAPI PutCall(QORHCTX c, const PartitionReplRequest* r) {
  std::string call = "put " + std::to_string(r->count) + " " + std::to_string(r->changedOnly);
  for (uint32_t i = 0; i < r->count; ++i)
    call += " " + names(r->sides[i].server, r->sides[i].application, r->sides[i].database);
  g_calls.push_back(call);
  return g_real.QorPartitionPutReplCells(c, r);
}
QORSTS QORAPI GetCall(QORHCTX c, const PartitionReplRequest* r) {
  std::string call = "get " + std::to_string(r->count) + " " + std::to_string(r->changedOnly);
  for (uint32_t i = 0; i < r->count; ++i)
    call += " " + names(r->sides[i].server, r->sides[i].application, r->sides[i].database);
  g_calls.push_back(call);
  return g_real.QorPartitionGetReplCells(c, r);
}
// The masks are written in decimal, while the scenarios pass them in hexadecimal: 0x3F, 0x1F and
// 0x7FF appear as "63 31 2047".
QORSTS QORAPI OtlChangesCall(QORHCTX c, const PartitionOtlChangeRequest* r, PartitionOtlChangeResult* out) {
  g_calls.push_back("changes " + names(r->partnerServer, r->partnerApplication, r->partnerDatabase) + " " +
                    std::to_string(r->partitionType) + " " + std::to_string(r->dimensionMask) + " " +
                    std::to_string(r->memberMask) + " " + std::to_string(r->propertyMask));
  return g_real.QorPartitionGetOtlChanges(c, r, out);
}
// Unlike the other recorders this one calls first and records afterwards, because its line ends
// with the outcome: 1 when the real call returned 0, otherwise 0. Only the first file is named, so
// a request with several files would show just that one.
QORSTS QORAPI ApplyFileCall(QORHCTX c, uint16_t count, const char* const* files) {
  const QORSTS st = g_real.QorPartitionApplyOtlChangeFile(c, count, files);
  g_calls.push_back("apply " + std::string(files[0]) + " " + std::to_string(st == 0));
  return st;
}
// Own side first, then the partner. The roles are part of the line because they are what changes
// with the side that asks: the target records "1 1 ... 2 ...", the source "1 2 ... 1 ...".
QORSTS QORAPI ResetCall(QORHCTX c, const PartitionSide* mine, const PartitionSide* other) {
  g_calls.push_back("reset " + std::to_string(mine->partitionType) + " " + std::to_string(mine->role) + " " +
                    names(mine->server, mine->application, mine->database) + " " + std::to_string(other->role) +
                    " " + names(other->server, other->application, other->database));
  return g_real.QorPartitionResetOtlChangeTime(c, mine, other);
}
// Activation is not recorded, so the expected lists don't depend on how often a database is made
// active. With the flag set the call is refused before it reaches the server.
QORSTS QORAPI SetActiveCall(QORHCTX c, const char* a, const char* d, uint16_t* access) {
  if (g_refuseActivation) return QOR_STS_ACCESS;
  return g_real.QorSetActive(c, a, d, access);
}
// The counter moves on with every call, failed or not. With g_failStatusAt = 1 the first call
// passes, the second returns 0 and the third passes again. The fake answer fills every output and
// reports success without asking a server, which lets a scenario get past the status step.
int StatusCall(TQorRegionMap* map, uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d, int* e, int* f) {
  if (g_statusCalls++ == g_failStatusAt) return 0;
  if (g_fakeStatus) {
    *a = *b = *c = *d = 0;
    *e = *f = 1;
    return 1;
  }
  return g_savedHooks.syncStatus(map, a, b, c, d, e, f);
}
// Returns a failure at once and doesn't touch the operation, which goes on running on the server.
// A scenario that uses it must poll the context itself before it goes on.
QORSTS CancelledWait(QORHCTX, HWND, int phase) {
  g_calls.push_back("cancelled " + std::to_string(phase));
  return 1;
}

// Puts the recorders between the console and the client library for one scenario. SetUp keeps
// copies of the three tables before changing them and takes the block count last; TearDown counts
// first and puts the tables back afterwards. Scenarios get at the two databases through src_ and
// t1_.
class CubeOtlTest : public objtest::ConsoleOnStore {
 protected:
  const char* fixture() const override {
    // Static, because the caller receives a pointer into the text that must outlive this function.
    static const std::string text = otlFixture();
    return text.c_str();
  }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    // A failed ASSERT in the base class only leaves the base's SetUp. Without this check the steps
    // below would run on a console that was never set up.
    if (HasFatalFailure()) return;
    std::string temp = root_ + "temp";
    CreateDirectoryA(temp.c_str(), nullptr);
    // Temporary files are sent under the store's own root, the same directory localFile uses, so
    // scenarios don't meet files left in the user's temp directory.
    SetEnvironmentVariableA("TEMP", temp.c_str());
    previousHook_ = admSetApiMessageHook(KeepMessage);
    HMODULE lib = admClientLibrary();
    admBindCall(lib, restructure_, "qORRestructure");
    admBindCall(lib, processState_, "QorGetProcessState");
    admBindCall(lib, countBlocks_, "QorTestCountBlocks");
    // Gives back only the handle obtained above. The bound pointers are called until TearDown, so
    // they rely on the library staying loaded for the console meanwhile.
    FreeLibrary(lib);
    savedApi_ = tqorApi();
    savedConsole_ = tqorConsole();
    // The copies have to be taken before the assignments below: savedApi_ is for putting the table
    // back, g_real is what the recorders forward to.
    g_real = savedApi_;
    g_calls.clear();
    g_refuseActivation = false;
    g_statusCalls = 0;
    g_failStatusAt = -1;
    g_fakeStatus = false;
    TQorApi& api = tqorApi();
    api.QorPartitionPutReplCells = PutCall;
    api.QorPartitionGetReplCells = GetCall;
    api.QorPartitionGetOtlChanges = OtlChangesCall;
    api.QorPartitionApplyOtlChangeFile = ApplyFileCall;
    api.QorPartitionResetOtlChangeTime = ResetCall;
    api.QorSetActive = SetActiveCall;
    g_savedHooks = tqorModelHooks();
    // The status function sits in the model's hook table and not in the API table, so it needs a
    // saved copy of its own, taken one line earlier.
    tqorModelHooks().syncStatus = StatusCall;
    logIn();
    uint16_t access = 0;
    QORHCTX beta = 0;
    // BETA is a second session, opened directly through the library and then registered with the
    // console, so that paths beginning with BETA can be resolved to a database below.
    ASSERT_EQ(0, objtest::lib().login(g_hApiInstance, "BETA", "admin", "beta-pw", &access, &beta));
    ASSERT_EQ(0, admRegisterConnection(beta, g_hwndFrame, "BETA", "admin", "beta-pw", FALSE));
    settle();
    src_ = GetCubeFromPath("ALPHA:Retail:Src");
    t1_ = GetCubeFromPath("BETA:Other:T1");
    ASSERT_NE(nullptr, src_);
    ASSERT_NE(nullptr, t1_);
    ASSERT_NE(nullptr, countBlocks_);
    // Taken last, once both sessions and both database objects exist. Blocks the console keeps for
    // those belong to the baseline and don't show up as left behind.
    blocksBefore_ = steadyBlocks();
  }

  void TearDown() override {
    // The maps go before the count because scenarios leave them in these lists and whatever they
    // hold would be counted. A scenario that has already emptied a list does no harm, since
    // freeMaps on an empty list does nothing.
    freeMaps(srcMaps_);
    freeMaps(t1Maps_);
    if (countBlocks_) {
      EXPECT_EQ(blocksBefore_, steadyBlocks()) << "library blocks left by the scenario";
    }
    // The tables go back before the base class closes the console, so its closing calls go to the
    // real functions and no longer through the recorders.
    tqorModelHooks() = g_savedHooks;
    tqorApi() = savedApi_;
    tqorConsole() = savedConsole_;
    admSetApiMessageHook(previousHook_);
    ConsoleOnStore::TearDown();
    SetEnvironmentVariableA("TEMP", nullptr);
  }

  // The library blocks of the console's instance once the work queued for its windows is
  // done: messages are pumped until the count has stayed the same for 300 ms, for 10 s at
  // most, at the start and at the end alike, so that a fixed time of pumping on a loaded
  // machine never ends in the middle of that work and the two counts compare exactly.
  uint32_t steadyBlocks() {
    uint32_t count = 0;
    countBlocks_(g_hApiInstance, &count);
    const DWORD start = GetTickCount();
    // The loop has no step of its own; "since" moves forward whenever the count changes. A change
    // seen after 250 ms puts the earliest end at about 550 ms. The unsigned subtraction stays
    // right when the tick counter wraps round.
    for (DWORD since = start; GetTickCount() - since < 300 && GetTickCount() - start < 10000;) {
      qortest::PumpMessages(10);
      uint32_t now = 0;
      countBlocks_(g_hApiInstance, &now);
      if (now != count) {
        count = now;
        since = GetTickCount();
      }
    }
    return count;
  }

  // The list holds untyped pointers, so the cast is needed for the right destructor to run. Pass
  // only lists that own their maps: one that repeats a map or borrows it from srcMaps_ or t1Maps_
  // would delete it twice.
  static void freeMaps(CPtrList& maps) {
    while (!maps.IsEmpty()) delete static_cast<TQorRegionMap*>(maps.RemoveHead());
  }
  static void freeSets(CPtrList& sets) {
    while (!sets.IsEmpty()) delete static_cast<TQorMetaChange*>(sets.RemoveHead());
  }

  // Call it once in a scenario, after the outline edits: it fills the member lists and the counts
  // of 2 and 1 are exact. An ASSERT that fails here leaves only this function, and the scenario
  // itself carries on.
  void loadMaps() {
    const PartitionListQuery all = {7, 3, 3};
    ASSERT_EQ(1, src_->GetPartitionList(&srcMaps_, all));
    ASSERT_EQ(1, t1_->GetPartitionList(&t1Maps_, all));
    ASSERT_EQ(2, srcMaps_.GetCount());
    ASSERT_EQ(1, t1Maps_.GetCount());
  }

  // Replication and restructuring go on after the call that starts them has returned, so scenarios
  // wait here before the next request. It returns 0 when nothing is running any more, the server's
  // own status on failure, and 1 after 1000 rounds of 10 ms, about ten seconds.
  QORSTS poll(QORHCTX ctx) {
    QORPROCSTATE state = {};
    for (int i = 0; i < 1000; ++i) {
      QORSTS st = processState_(ctx, &state);
      if (st != 0 || state.running == 0) return st;
      Sleep(10);
    }
    return 1;
  }

  std::string localFile(const char* name) { return root_ + "temp\\" + name; }

  // Edits a stored outline as the outline editor saves it, then restructures the database.
  void editOutline(TQorCube* cube, void (*edit)(OutlineDocument*, OutlineMember*)) {
    const std::string file = localFile("edit.otl");
    const QORHCTX ctx = cube->GetContext();
    const CString app = cube->GetApplicationName(), db = cube->GetDatabaseName();
    ASSERT_EQ(0, g_real.QorGetObject(ctx, QOR_OBJ_OUTLINE, app, db, db, file.c_str(), 1));
    OutlineDocument* doc = nullptr;
    OutlineMember* root = nullptr;
    uint32_t caseFlag = 0, tables = 0;
    ASSERT_EQ(0, outReadOutlineFile(&doc, file.c_str(), &root, &caseFlag, &tables, nullptr, 1));
    // Switched on before the edit and also when there is no edit. A first pass with a null edit
    // thus stores an outline that already tracks changes, and the second pass is the one whose
    // changes can be pulled.
    doc->changeTracking = 1;
    if (edit) edit(doc, root);
    ASSERT_EQ(0, outWriteOutlineFile(doc, root, file.c_str()));
    // The tree goes first, because freeing it needs the number of alias tables, which is read from
    // the document.
    outFreeMemberTree(root, doc->aliasTables.count);
    outFreeOutlineDocument(doc);
    ASSERT_EQ(0, g_real.QorPutObject(ctx, QOR_OBJ_OUTLINE, app, db, db, file.c_str(), 1));
    // The restructure call takes no database name and works on the context's active database, so
    // this one has to be made active first.
    ASSERT_EQ(1, cube->MakeActive());
    ASSERT_EQ(0, restructure_(ctx, 0, 1));
    // Waits for the end, since the new outline and its change records are only there to be pulled
    // once the restructure is through.
    ASSERT_EQ(0, poll(ctx));
  }

  // Fetches the outline afresh from the server on each call, so it shows the stored state and not
  // what the console remembers. False means either that the member is absent or that the outline
  // couldn't be fetched or read.
  bool hasMember(TQorCube* cube, const char* name) {
    const std::string file = localFile("read.otl");
    const CString app = cube->GetApplicationName(), db = cube->GetDatabaseName();
    if (g_real.QorGetObject(cube->GetContext(), QOR_OBJ_OUTLINE, app, db, db, file.c_str(), 0) != 0) return false;
    OutlineDocument* doc = nullptr;
    OutlineMember* root = nullptr;
    uint32_t caseFlag = 0, tables = 0;
    if (outReadOutlineFile(&doc, file.c_str(), &root, &caseFlag, &tables, nullptr, 0) != 0) return false;
    const bool found = outFindMemberByName(root, name, 1) != nullptr;
    outFreeMemberTree(root, doc->aliasTables.count);
    outFreeOutlineDocument(doc);
    return found;
  }

  QORSTS(QORAPI* restructure_)(QORHCTX, uint32_t, uint16_t) = nullptr;
  QORSTS(QORAPI* processState_)(QORHCTX, QORPROCSTATE*) = nullptr;
  QORSTS(QORAPI* countBlocks_)(QORHINST, uint32_t*) = nullptr;
  uint32_t blocksBefore_ = 0;
  // Both come from GetCubeFromPath and are never deleted here. The partition lists below are
  // different: the maps in them belong to the fixture, which frees them in TearDown.
  TQorCube* src_ = nullptr;
  TQorCube* t1_ = nullptr;
  CPtrList srcMaps_{10};
  CPtrList t1Maps_{10};
  QORMESSAGEFN previousHook_ = nullptr;
  TQorApi savedApi_;
  TQorConsole savedConsole_;
};

// Depth first and case-sensitive, and it doesn't compare the top member itself. Looking for Qtr2
// it passes Qtr1, goes down through Jan and Feb, then comes back to Qtr1's next sibling. Null when
// the name is nowhere below.
OutlineMember* findMember(OutlineMember* top, const char* name) {
  for (OutlineMember* m = top->firstChild; m; m = m->nextSibling) {
    if (strcmp(m->name, name) == 0) return m;
    if (OutlineMember* below = findMember(m, name)) return below;
  }
  return nullptr;
}

// Needs a Qtr2 in the outline, as the result of the search is used unchecked. Inserting changes
// only the tree; the separate log entry is what makes the addition a change that the partner can
// pull.
void addQtr3(OutlineDocument* doc, OutlineMember* root) {
  OutlineMember* qtr2 = findMember(root, "Qtr2");
  OutlineMember* added = outNewMember(qtr2->generation);
  outSetText(&added->name, "Qtr3");
  outInsertAfter(qtr2, added);
  // The parent and the left sibling given here come back in the change's detailed text, which
  // names Year as parent and Qtr2 as left neighbour.
  outLogAddMember(doc, added, qtr2->parent, qtr2);
}

}  // namespace

TEST_F(CubeOtlTest, ReplicationToTargetsFromSourcesAndCellCounts) {
  tqortest::Boxes boxes;
  loadMaps();
  // An empty list is not a shortcut: the request still goes to the server with a count of 0, and
  // it succeeds.
  CPtrList none(10);
  EXPECT_EQ(1, src_->ReplicateShRgn(&none, TRUE, 1));
  EXPECT_EQ(0, poll(src_->GetContext()));
  EXPECT_EQ(1, src_->ReplicateShRgn(&srcMaps_, TRUE, 0));
  EXPECT_EQ(0, poll(src_->GetContext()));
  EXPECT_EQ(1, t1_->ReplicateShRgn(&t1Maps_, FALSE, 1));
  EXPECT_EQ(0, poll(t1_->GetContext()));
  // The second argument of ReplicateShRgn chooses the direction, TRUE giving "put" and FALSE
  // "get". The third comes out as the changed-only number: 1, 0 and 1 in the three calls above.
  EXPECT_EQ((std::vector<std::string>{"put 0 1", "put 2 0 BETA:Other:T1 BETA:Other:T2", "get 1 1 ALPHA:Retail:Src"}),
            g_calls);

  // Each count starts from a value the call can't return or must overwrite (-1, then 7), so a
  // failing call that left the variable alone would be noticed. Both failures, an unknown member
  // and a database without a connection, have to set it to 0.
  double cells = -1;
  EXPECT_EQ(1, src_->GetAreaCellCount("East", &cells));
  EXPECT_GT(cells, 0.0);
  EXPECT_EQ(0, src_->GetAreaCellCount("Nowhere", &cells));
  EXPECT_EQ(0.0, cells);
  TQorCube unconnected(0, "ALPHA", "Retail", "Src");
  cells = 7;
  EXPECT_EQ(0, unconnected.GetAreaCellCount("East", &cells));
  EXPECT_EQ(0.0, cells);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CubeOtlTest, OutlineChangesArePulledReadAppliedAndTakenOver) {
  editOutline(src_, nullptr);  // the first restructure records nothing
  editOutline(src_, addQtr3);
  loadMaps();
  TQorRegionMap* map = static_cast<TQorRegionMap*>(t1Maps_.GetHead());
  // The same partition three times stands for three partitions in one pull. The list only borrows
  // the map, which stays with t1Maps_, so it is never given to freeMaps.
  CPtrList three(10), sets(10);
  three.AddTail(map);
  three.AddTail(map);
  three.AddTail(map);
  const uint32_t references = t1_->GetRefCount();
  {
    tqortest::Boxes boxes;
    // Counted from 0, this is the middle one of the three. The first and third pulls go through,
    // which gives two sets, two recorded "changes" lines and a single message box.
    g_failStatusAt = 1;
    EXPECT_EQ(1, t1_->PullMetaChanges(&three, t1_, 0x3F, 0x1F, 0x7FF, &sets));
    ASSERT_EQ(1u, boxes.shown.size()) << "the second status failed";
    EXPECT_EQ(2, sets.GetCount());
  }
  EXPECT_EQ(2, std::count(g_calls.begin(), g_calls.end(), "changes ALPHA:Retail:Src 1 63 31 2047"));
  ASSERT_EQ(2, sets.GetCount());
  EXPECT_EQ(references + 2, t1_->GetRefCount()) << "each set holds both sides";

  // The set's texts come from the program's strings.
  auto* set = static_cast<TQorMetaChange*>(sets.GetHead());
  EXPECT_EQ("BETA:Other:T1", std::string(set->GetCubeName()));
  EXPECT_EQ(tqortest::Cp932("複製 data source: ALPHA:Retail:Src"), std::string(set->GetDescription()));
  // The rows exist only after this call, so it comes before the row count and the texts.
  ASSERT_EQ(1, set->ReadChanges());
  ASSERT_EQ(1, set->GetChangeRowCount());
  CString text;
  int apply = -1;
  // The last argument picks the form of the text: 0 the short line for a row, 1 the full
  // description, which may go on after the checked beginning.
  EXPECT_EQ(1, set->GetChangeText(0, text, &apply, 0));
  EXPECT_EQ(tqortest::Cp932("追加ﾒﾝﾊﾞ Qtr3"), std::string(text));
  EXPECT_EQ(1, apply);
  EXPECT_EQ(1, set->GetChangeText(0, text, &apply, 1));
  EXPECT_EQ(0u, std::string(text).find(tqortest::Cp932("場所にﾒﾝﾊﾞ Qtr3 を追加しました｡この親は Year であり､左側の兄弟は Qtr2 です｡\r\n")))
      << std::string(text);

  // A set whose file fails is reported by name; the next one is applied all the same.
  const std::string realFile = static_cast<const char*>(set->GetFileName());
  CPtrList applyList(10);
  // A set made by hand for a file that doesn't exist, put first so that the good set has to be
  // reached after a failure. RemoveHead hands the good one over to applyList; the second pulled
  // set stays in sets and is freed from there.
  applyList.AddTail(new TQorMetaChange(t1_, map, "ALPHA:Retail:Src:otl-none.chg", 0, 0x3F, 0x1F, 0x7FF));
  applyList.AddTail(sets.RemoveHead());
  g_calls.clear();
  {
    tqortest::Boxes boxes;
    // The result is 0 although one of the two sets was applied: a single failure decides it. The
    // call list and the new member show that the second set did go through.
    EXPECT_EQ(0, t1_->ApplyMetaChanges(&applyList));
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_NE(std::string::npos, boxes.shown[0].text.find("ALPHA:Retail:Src:otl-none.chg")) << boxes.shown[0].text;
  }
  EXPECT_EQ((std::vector<std::string>{"apply ALPHA:Retail:Src:otl-none.chg 0", "apply " + realFile + " 1"}), g_calls);
  EXPECT_TRUE(hasMember(t1_, "Qtr3"));

  freeSets(applyList);
  freeSets(sets);
  EXPECT_EQ(references, t1_->GetRefCount()) << "every set gave its references back";

  // A cancelled wait counts as a failed set.
  TQorCube* t2 = GetCubeFromPath("BETA:Other:T2");
  ASSERT_NE(nullptr, t2);
  CPtrList t2Maps(10);
  ASSERT_EQ(1, t2->GetPartitionList(&t2Maps, PartitionListQuery{7, 3, 3}));
  g_failStatusAt = -1;
  EXPECT_EQ(1, t2->PullMetaChanges(&t2Maps, t2, 0x3F, 0x1F, 0x7FF, &sets));
  ASSERT_EQ(1, sets.GetCount());
  const std::string t2File = static_cast<const char*>(static_cast<TQorMetaChange*>(sets.GetHead())->GetFileName());
  // Only the waiting is replaced. The server accepts the file, so the line ends in 1, and the
  // cancelled wait right after it is what turns the set into a failed one.
  tqorConsole().waitForServerProcess = CancelledWait;
  g_calls.clear();
  {
    tqortest::Boxes boxes;
    EXPECT_EQ(0, t2->ApplyMetaChanges(&sets));
    EXPECT_EQ(1u, boxes.shown.size());
  }
  tqorConsole().waitForServerProcess = savedConsole_.waitForServerProcess;
  EXPECT_EQ((std::vector<std::string>{"apply " + t2File + " 1", "cancelled 18"}), g_calls);
  // The operation behind the cancelled wait may still be running, so it is brought to its end
  // before its set is freed and the next requests start.
  EXPECT_EQ(0, poll(t2->GetContext()));
  freeSets(sets);
  freeMaps(t2Maps);

  // Taken over from the target's side: nothing is left to pull.
  g_calls.clear();
  EXPECT_EQ(1, t1_->ResetMetaTime(&t1Maps_));
  EXPECT_EQ((std::vector<std::string>{"reset 1 1 BETA:Other:T1 2 ALPHA:Retail:Src"}), g_calls);
  g_failStatusAt = -1;
  EXPECT_EQ(1, t1_->PullMetaChanges(&t1Maps_, t1_, 0x3F, 0x1F, 0x7FF, &sets));
  EXPECT_EQ(0, sets.GetCount());
  // From the source's side the roles turn round.
  g_calls.clear();
  // Borrows one map from srcMaps_ and is left to go out of scope without being freed. Which target
  // comes first in the source's list is left open, so the check below stops at "T".
  CPtrList first(10);
  first.AddTail(srcMaps_.GetHead());
  EXPECT_EQ(1, src_->ResetMetaTime(&first));
  ASSERT_EQ(1u, g_calls.size());
  EXPECT_EQ(0u, g_calls[0].find("reset 1 2 ALPHA:Retail:Src 1 BETA:Other:T")) << g_calls[0];
}

TEST_F(CubeOtlTest, ADatabaseThatCannotBeMadeActiveRunsNothing) {
  loadMaps();
  CPtrList sets(10);
  tqortest::Boxes boxes;
  g_refuseActivation = true;
  // With a faked status the pull doesn't end on the status question and gets as far as making the
  // database active, the step under test here.
  g_fakeStatus = true;
  // Clears what the sessions have active, through the real table. Otherwise a database that is
  // still active might need no activation, and the refusal would never be met.
  for (TQorCube* cube : {src_, t1_}) g_real.QorClearActive(cube->GetContext());
  EXPECT_EQ(0, src_->ReplicateShRgn(&srcMaps_, TRUE, 1));
  EXPECT_EQ(0, t1_->PullMetaChanges(&t1Maps_, t1_, 0x3F, 0x1F, 0x7FF, &sets));
  EXPECT_EQ(0, sets.GetCount());
  EXPECT_EQ(0, t1_->ApplyMetaChanges(&sets));
  EXPECT_EQ(0, t1_->ResetMetaTime(&t1Maps_));
  double cells = 3;
  EXPECT_EQ(0, src_->GetAreaCellCount("East", &cells));
  EXPECT_EQ(0.0, cells);
  // The streamed part is evaluated only when the expectation fails, so front() is never called on
  // an empty list. The same holds for the boxes.shown[0] messages in the other scenarios.
  EXPECT_TRUE(g_calls.empty()) << g_calls.front();
  ASSERT_EQ(2u, boxes.shown.size());
  EXPECT_NE(std::string::npos, boxes.shown[0].text.find("ALPHA:Retail:Src")) << boxes.shown[0].text;
  EXPECT_NE(std::string::npos, boxes.shown[1].text.find("BETA:Other:T1")) << boxes.shown[1].text;
}

// ---- Commands 231, 232 and 233 from the server browsers

namespace {

// PolledWait is a plain function in the console's table and can't see the fixture's processState_,
// so SetUp copies the pointer here.
QORSTS(QORAPI* g_processState)(QORHCTX, QORPROCSTATE*) = nullptr;
int g_failRecsAt = -1;
int g_recsCalls = 0;

// The wait without its window (a dialog watcher would cancel the progress dialog): polls the
// server's operation to its end.
QORSTS PolledWait(QORHCTX context, HWND, int phase) {
  g_calls.push_back("wait " + std::to_string(phase));
  QORPROCSTATE state = {};
  for (int i = 0; i < 1000; ++i) {
    QORSTS st = g_processState(context, &state);
    if (st != 0 || state.running == 0) return st;
    Sleep(10);
  }
  return 1;
}
// A null window in place of the progress dialog, so the dialog watchers meet only the dialogs a
// scenario is about.
HWND NoProgressDialog(HWND) { return nullptr; }

// The time itself differs from run to run, so only whether one was given is recorded. "purge 2 1"
// is role 2 with a time.
QORSTS QORAPI PurgeCall(QORHCTX c, const PartitionPurgeRequest* r, uint32_t point) {
  g_calls.push_back("purge " + std::to_string(r->role) + " " + std::to_string(point != 0));
  return g_real.QorPartitionPurgeOtlChangeFile(c, r, point);
}
// For sets with made-up file names: nothing goes to the server, and each call succeeds except the
// one numbered g_failRecsAt. The number is taken before the counter moves, so the first call is 0.
QORSTS QORAPI RecsCallWithoutServer(QORHCTX, const PartitionOtlApplyRequest* r) {
  const int call = g_recsCalls++;
  g_calls.push_back("recs " + std::string(r->file));
  return call == g_failRecsAt ? 1 : 0;
}

QORSTS QORAPI RecsCall(QORHCTX c, const PartitionOtlApplyRequest* r) {
  const int call = g_recsCalls++;
  g_calls.push_back("recs " + std::string(r->file));
  if (call == g_failRecsAt) return 1;
  return g_real.QorPartitionApplyOtlChangeRecs(c, r);
}
QORSTS QORAPI FreeChangesCall(QORHCTX c) {
  g_calls.push_back("free");
  return g_real.QorPartitionFreeOtlChanges(c);
}
// Here the helper's three parts are application, database and object instead of a server path, so
// T1's outline reads "Other:T1:T1".
QORSTS QORAPI LockCall(QORHCTX c, uint32_t type, const char* a, const char* d, const char* o) {
  g_calls.push_back("lock " + std::to_string(type) + " " + names(a, d, o));
  return g_real.QorLockObject(c, type, a, d, o);
}
QORSTS QORAPI UnlockCall(QORHCTX c, uint32_t type, const char* a, const char* d, const char* o) {
  g_calls.push_back("unlock " + std::to_string(type) + " " + names(a, d, o));
  return g_real.QorUnlockObject(c, type, a, d, o);
}
// Reports success with no records, which is how a user without rights on the database looks. It is
// not a failed call.
QORSTS QORAPI NoAccessRecords(QORHCTX, const char*, const char*, const char*, uint16_t* count, QORDBACCESS** records) {
  *count = 0;
  *records = nullptr;
  return 0;
}
QORSTS(QORAPI* g_realLogout)(QORHCTX) = nullptr;
QORSTS QORAPI LogoutCall(QORHCTX c) {
  g_calls.push_back("logout");
  return g_realLogout(c);
}

// SendMessage returns only after the dialog has dealt with the click. When the click opens a
// further modal dialog, that one has come and gone before press returns, so its handler must be
// queued with the watcher beforehand.
void press(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::string cellText(COXNotifyGrid& grid, int row, int column) { return std::string(grid.GetCellText(row, column)); }

// Adds what the dialogs need: a wait without a window and recorders for locks, records and frees.
// It changes tables the base class has already copied, so the base's TearDown undoes these changes
// too.
class SyncCommandTest : public CubeOtlTest {
 protected:
  void SetUp() override {
    CubeOtlTest::SetUp();
    if (HasFatalFailure()) return;
    g_processState = processState_;
    g_failRecsAt = -1;
    g_recsCalls = 0;
    tqorConsole().waitForServerProcess = PolledWait;
    tqorConsole().createProgressDialog = NoProgressDialog;
    TQorApi& api = tqorApi();
    api.QorPartitionApplyOtlChangeRecs = RecsCall;
    api.QorPartitionFreeOtlChanges = FreeChangesCall;
    api.QorLockObject = LockCall;
    api.QorUnlockObject = UnlockCall;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, readCells_, "QorTestReadCells");
    admBindCall(lib, clearDatabase_, "QorClearDatabase");
    FreeLibrary(lib);
    ASSERT_NE(nullptr, readCells_);
    ASSERT_NE(nullptr, clearDatabase_);
  }
  void TearDown() override {
    // An editor that a failed scenario left open still holds its sets, so it is closed before the
    // base class counts the library's blocks.
    tqorCloseSynEditor();
    CubeOtlTest::TearDown();
  }

  // The server browser of the database made the console's active window.
  void choose(const char* server, const char* application, const char* database) {
    HWND browser = findBrowser(server);
    ASSERT_NE(nullptr, browser) << server;
    activate(browser);
    browse(browser, application, database);
  }

  // Whether the user holds the outline's lock on the server.
  bool outlineLocked(TQorCube* cube) {
    QOROBJINFO* info = nullptr;
    const CString app = cube->GetApplicationName(), db = cube->GetDatabaseName();
    if (g_real.QorGetObjectInfo(cube->GetContext(), QOR_OBJ_OUTLINE, app, db, db, &info) != 0) return false;
    const bool locked = info && info->locked;
    // The record is a library block; without this it would be counted as left behind at the end of
    // the scenario.
    g_real.QorFree(g_hApiInstance, info);
    return locked;
  }

  // The cells of the partitions' area (Market East) a database holds, one "members|value|mark"
  // a cell in key order, as the store keeps them.
  std::vector<std::string> areaCells(const char* server, const char* application, const char* database) {
    char text[4096] = "";
    uint32_t needed = 0;
    if (readCells_(server, application, database, text, sizeof text, &needed) != 0) return {"damaged"};
    if (needed > sizeof text) return {"too long"};
    std::vector<std::string> out;
    const std::string all(text);
    for (size_t at = 0, end; at < all.size(); at = end + 1) {
      end = all.find('\n', at);
      if (end == std::string::npos) end = all.size();
      const std::string line = all.substr(at, end - at);
      // The added bars let East match as a whole field at the start, in the middle or at the end
      // of a line. "Jan|East|5|I" is kept, while a member such as Eastern would not be.
      if (("|" + line + "|").find("|East|") != std::string::npos) out.push_back(line);
    }
    return out;
  }

  // The match is anchored at the start, so asking for "lock" doesn't bring back the "unlock"
  // lines.
  std::vector<std::string> callsStartingWith(const char* prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : g_calls)
      if (c.compare(0, strlen(prefix), prefix) == 0) out.push_back(c);
    return out;
  }

  QORSTS(QORAPI* readCells_)(const char*, const char*, const char*, char*, uint32_t, uint32_t*) = nullptr;
  QORSTS(QORAPI* clearDatabase_)(QORHCTX) = nullptr;
};

}  // namespace

TEST_F(SyncCommandTest, ReplicateToTargetsAllCellsThenFromSourcesAndNothingToOffer) {
  tqortest::Boxes boxes;
  const std::string yes = tqortest::Cp932("はい");
  choose("ALPHA", "Retail", "Src");
  {
    // 231: both targets offered and chosen; all cells; the dialog closes once the server is done.
    qortest::DialogWatcher watcher;
    std::vector<std::string> partners;
    // The handler runs while admReplicateData has its dialog open, and the dialog is gone once
    // that returns. What is to be checked is therefore copied out into variables that live outside
    // the handler.
    watcher.Then([&](const qortest::SeenDialog& seen) {
      TQorReplication* dialog = static_cast<TQorReplication*>(CWnd::FromHandle(seen.hwnd));
      // Row 0 is the header, so the partners start at row 1. The loops over the other grids follow
      // the same rule.
      for (int row = 1; row < dialog->grid.GetRowCount(); ++row) partners.push_back(cellText(dialog->grid, row, 1));
      CheckRadioButton(seen.hwnd, IDC_TQOR_REPL_ALL_CELLS, IDC_TQOR_REPL_CHANGED_CELLS, IDC_TQOR_REPL_ALL_CELLS);
      press(seen.hwnd, IDC_TQOR_REPL_REPLICATE);
    });
    admReplicateData(g_hwndFrame, 1);
    EXPECT_EQ((std::vector<std::string>{"BETA:Other:T1", "BETA:Other:T2"}), partners);
    EXPECT_EQ((std::vector<std::string>{"put 2 0 BETA:Other:T1 BETA:Other:T2", "wait 17"}), g_calls);
  }
  // Both targets now hold the source's cells of the area.
  const std::vector<std::string> given = areaCells("ALPHA", "Retail", "Src");
  ASSERT_EQ(1u, given.size());
  EXPECT_EQ(given, areaCells("BETA", "Other", "T1"));
  EXPECT_EQ(given, areaCells("BETA", "Other", "T2"));
  // The source's data cleared: the next changed-only run takes the cells away from the
  // partitions it replicates.
  ASSERT_EQ(1, src_->MakeActive());
  // Cleared at the source only. The targets keep their copies until a replication reaches them,
  // and that makes it visible which partition was replicated.
  ASSERT_EQ(0, clearDatabase_(src_->GetContext()));
  ASSERT_TRUE(areaCells("ALPHA", "Retail", "Src").empty());
  {
    // Afterwards both targets are in step; only the first row and the header row chosen, only
    // the first partition goes, changed cells only.
    g_calls.clear();
    qortest::DialogWatcher watcher;
    std::vector<std::string> inStep;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      TQorReplication* dialog = static_cast<TQorReplication*>(CWnd::FromHandle(seen.hwnd));
      for (int row = 1; row < dialog->grid.GetRowCount(); ++row) inStep.push_back(cellText(dialog->grid, row, 0));
      dialog->grid.ClearSelection();
      dialog->grid.SelectRow(0);
      dialog->grid.SelectRow(1);
      press(seen.hwnd, IDC_TQOR_REPL_REPLICATE);
    });
    // The second argument is the direction: 1 gives data to the targets, 0 brings it in from the
    // sources.
    admReplicateData(g_hwndFrame, 1);
    EXPECT_EQ((std::vector<std::string>{yes, yes}), inStep);
    EXPECT_EQ((std::vector<std::string>{"put 1 1 BETA:Other:T1", "wait 17"}), g_calls);
  }
  // Only the first target followed the source; the second still holds what it was given.
  EXPECT_TRUE(areaCells("BETA", "Other", "T1").empty());
  EXPECT_EQ(given, areaCells("BETA", "Other", "T2"));
  // 232 on the source: no partition brings data into it (code 36); 231 on a target gives to
  // none (code 37); 232 there pulls from its source.
  admReplicateData(g_hwndFrame, 0);
  choose("BETA", "Other", "T2");
  admReplicateData(g_hwndFrame, 1);
  ASSERT_EQ(2u, boxes.shown.size());
  EXPECT_NE(boxes.shown[0].text, boxes.shown[1].text);
  g_calls.clear();
  {
    qortest::DialogWatcher watcher;
    // Nothing is chosen in the dialog before pressing, so "get 1 1" also shows what it opens with:
    // its partition selected and changed cells only.
    watcher.Then([&](const qortest::SeenDialog& seen) { press(seen.hwnd, IDC_TQOR_REPL_REPLICATE); });
    admReplicateData(g_hwndFrame, 0);
  }
  EXPECT_EQ((std::vector<std::string>{"get 1 1 ALPHA:Retail:Src", "wait 17"}), g_calls);
  // The pull brought the source's state: the second target's cells of the area are gone too.
  EXPECT_TRUE(areaCells("BETA", "Other", "T2").empty());
  // Without access to the database: the designer-rights box, and no dialog.
  tqorApi().QorGetDatabaseAccess = NoAccessRecords;
  g_calls.clear();
  {
    // No handler is queued. The watcher only notes dialogs, and the empty list afterwards proves
    // that neither command opened one.
    qortest::DialogWatcher watcher;
    admReplicateData(g_hwndFrame, 0);
    admOtlSync(g_hwndFrame);
    EXPECT_TRUE(watcher.Seen().empty());
  }
  ASSERT_EQ(4u, boxes.shown.size());
  EXPECT_EQ(boxes.shown[2].text, boxes.shown[3].text);
  EXPECT_NE(std::string::npos, boxes.shown[2].text.find(tqortest::Cp932("ﾃﾞｰﾀﾍﾞｰｽ ﾃﾞｻﾞｲﾅ"))) << boxes.shown[2].text;
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(SyncCommandTest, AcceptAppliesUnderTheUsersLockAndRejectTakesOverWithoutApplying) {
  tqortest::Boxes boxes;
  editOutline(src_, nullptr);
  editOutline(src_, addQtr3);
  // The target outline is open with lock: its lock stays the user's.
  const CString app = t1_->GetApplicationName(), db = t1_->GetDatabaseName();
  // Taken through the real table and so past LockCall. A "lock" line further down could only come
  // from the command itself.
  ASSERT_EQ(0, g_real.QorLockObject(t1_->GetContext(), QOR_OBJ_OUTLINE, app, db, db));
  choose("BETA", "Other", "T1");
  g_calls.clear();
  std::vector<std::string> before, after;
  bool preselected = false, afterSelected = true;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& seen) {
    TQorOtlSyncDialog* dialog = TQorOtlSyncDialog::current;
    ASSERT_NE(nullptr, dialog);
    before = {cellText(dialog->grid, 1, 0), cellText(dialog->grid, 1, 1)};
    preselected = dialog->grid.IsCellSelected(1, 1) != FALSE;
    // Queued before the press, because the press doesn't return until the question has been
    // answered.
    watcher.ThenPress(IDOK);  // the apply question: accept all
    press(seen.hwnd, IDC_TQOR_SYNC_APPLY);
    after = {cellText(dialog->grid, 1, 0)};
    dialog->grid.ClearSelection();
    afterSelected = false;
    press(seen.hwnd, IDOK);
  });
  admOtlSync(g_hwndFrame);
  EXPECT_EQ(tqortest::Cp932("いいえ"), before.at(0));
  EXPECT_EQ(tqortest::Cp932("複製, ALPHA:Retail:Src"), before.at(1));
  EXPECT_TRUE(preselected);
  EXPECT_EQ(tqortest::Cp932("はい"), after.at(0));
  EXPECT_FALSE(afterSelected);
  EXPECT_TRUE(hasMember(t1_, "Qtr3"));
  EXPECT_TRUE(callsStartingWith("lock").empty()) << "the user's own lock is not taken again";
  EXPECT_TRUE(callsStartingWith("unlock").empty()) << "nor released";
  EXPECT_TRUE(outlineLocked(t1_));
  EXPECT_EQ(1u, callsStartingWith("apply").size());
  // The user's lock is given back here, so that the second half starts with the outline free and
  // the command has to take a lock of its own.
  ASSERT_EQ(0, g_real.QorUnlockObject(t1_->GetContext(), QOR_OBJ_OUTLINE, app, db, db));

  // A newer change rejected: the time is taken over, nothing applied; the lock taken here is
  // released again. (Times count seconds: the change comes a second after the take-over.)
  Sleep(1100);
  editOutline(src_, [](OutlineDocument* doc, OutlineMember* root) {
    OutlineMember* qtr3 = findMember(root, "Qtr3");
    OutlineMember* added = outNewMember(qtr3->generation);
    outSetText(&added->name, "Qtr4");
    outInsertAfter(qtr3, added);
    outLogAddMember(doc, added, qtr3->parent, qtr3);
  });
  g_calls.clear();
  std::string inSync;
  qortest::DialogWatcher second;
  second.Then([&](const qortest::SeenDialog& seen) {
    // Queued from within the first handler, since the question appears only during the press that
    // follows. Rejecting is chosen by radio button and click, then confirmed with OK.
    second.Then([&](const qortest::SeenDialog& question) {
      CheckRadioButton(question.hwnd, IDC_TQOR_APPLY_ACCEPT, IDC_TQOR_APPLY_REJECT, IDC_TQOR_APPLY_REJECT);
      press(question.hwnd, IDC_TQOR_APPLY_REJECT);
      press(question.hwnd, IDOK);
    });
    press(seen.hwnd, IDC_TQOR_SYNC_APPLY);
    inSync = cellText(TQorOtlSyncDialog::current->grid, 1, 0);
    press(seen.hwnd, IDOK);
  });
  admOtlSync(g_hwndFrame);
  EXPECT_EQ(tqortest::Cp932("はい"), inSync);
  EXPECT_FALSE(hasMember(t1_, "Qtr4"));
  EXPECT_TRUE(callsStartingWith("apply").empty());
  // One take-over of the time and no "apply" line is what sets a rejection apart from an
  // acceptance. The row still turns to in step, although Qtr4 never reaches the target.
  EXPECT_EQ(1u, callsStartingWith("reset").size());
  EXPECT_EQ((std::vector<std::string>{"lock 1 Other:T1:T1"}), callsStartingWith("lock"));
  EXPECT_EQ((std::vector<std::string>{"unlock 1 Other:T1:T1"}), callsStartingWith("unlock"));
  EXPECT_FALSE(outlineLocked(t1_));
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
}

TEST_F(SyncCommandTest, EditorSkipsAChangeShowsDetailsAndPurgeClearsTheRecords) {
  tqortest::Boxes boxes;
  editOutline(src_, nullptr);
  editOutline(src_, [](OutlineDocument* doc, OutlineMember* root) {
    // Both additions are logged in one save, in this order. Qtr4 names Qtr3 as its left sibling,
    // so Qtr3 has to be in the tree first.
    addQtr3(doc, root);
    OutlineMember* qtr3 = findMember(root, "Qtr3");
    OutlineMember* added = outNewMember(qtr3->generation);
    outSetText(&added->name, "Qtr4");
    outInsertAfter(qtr3, added);
    outLogAddMember(doc, added, qtr3->parent, qtr3);
  });
  tqorApi().QorPartitionPurgeOtlChangeFile = PurgeCall;
  choose("BETA", "Other", "T1");
  std::vector<std::string> rows;
  std::vector<int> applied;
  std::string detailsCaption, detailsText, inSync;
  bool detailsReadOnly = false, detailsEnabled = false;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& seen) {
    watcher.Then([](const qortest::SeenDialog&) {});  // the editor stays as it opens
    press(seen.hwnd, IDC_TQOR_SYNC_EDIT);
    // The editor is not modal: press returns while it is still open, and pumping lets it finish
    // opening before its grid is read.
    qortest::PumpMessages(100);
    TQorOtlSynEditor* editor = TQorOtlSynEditor::current;
    ASSERT_NE(nullptr, editor);
    COXNotifyGrid& grid = editor->grid;
    for (int row = 1; row < grid.GetRowCount(); ++row) rows.push_back(cellText(grid, row, 2));
    // A click on the second change's check picture skips it; a click on its text does not.
    auto centre = [&grid](int row, int column) {
      POINT p = {0, 0};
      for (int c = 0; c < column; ++c) p.x += static_cast<int>(grid.GetColumnWidth(c));
      for (int r = 0; r < row; ++r) p.y += static_cast<int>(grid.GetRowHeight(r));
      p.x += static_cast<int>(grid.GetColumnWidth(column)) / 2;
      p.y += static_cast<int>(grid.GetRowHeight(row)) / 2;
      return p;
    };
    const POINT check = centre(2, 1), text = centre(1, 2);
    // The click is only posted, so it takes effect during the pumping below. Reading the marks
    // without that would show the state before the click.
    qortest::PostClick(grid.m_hWnd, check.x, check.y);
    qortest::PumpMessages(200);
    qortest::PostClick(grid.m_hWnd, text.x, text.y);
    qortest::PumpMessages(200);
    TQorMetaChange* set = static_cast<TQorMetaChange*>(editor->changes->GetHead());
    // Changes are numbered from 0 while the grid has a header row, so the click in grid row 2
    // belongs to change 1. That gives the expected marks {1, 0}.
    for (int row = 0; row < set->GetChangeRowCount(); ++row) {
      CString line;
      int apply = -1;
      set->GetChangeText(row, line, &apply, 0);
      applied.push_back(apply);
    }
    detailsEnabled = IsWindowEnabled(GetDlgItem(editor->m_hWnd, IDC_TQOR_EDITOR_DETAILS)) != FALSE;
    watcher.Then([&](const qortest::SeenDialog& details) {
      detailsCaption = details.caption;
      HWND edit = GetDlgItem(details.hwnd, IDC_TQOR_TEXT_EDIT);
      detailsText = qortest::GetText(edit);
      detailsReadOnly = (GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) != 0;
      press(details.hwnd, IDOK);
    });
    press(editor->m_hWnd, IDC_TQOR_EDITOR_DETAILS);
    qortest::PumpMessages(50);
    g_calls.clear();
    // Applies the set with the second change skipped. The editor closes and the row in the dialog
    // behind it is brought up to date before press returns, so it can be read straight away.
    press(editor->m_hWnd, IDOK);
    inSync = cellText(TQorOtlSyncDialog::current->grid, 1, 0);
    // Purge: the records up to the target's time go on both sides.
    TQorOtlSyncDialog::current->grid.ClearSelection();
    TQorOtlSyncDialog::current->grid.SelectRow(1);
    press(seen.hwnd, IDC_TQOR_SYNC_PURGE);
    press(seen.hwnd, IDOK);
  });
  admOtlSync(g_hwndFrame);
  EXPECT_EQ((std::vector<std::string>{tqortest::Cp932("追加ﾒﾝﾊﾞ Qtr3"), tqortest::Cp932("追加ﾒﾝﾊﾞ Qtr4")}), rows);
  EXPECT_EQ((std::vector<int>{1, 0}), applied);
  EXPECT_TRUE(detailsEnabled);
  EXPECT_EQ(tqortest::Cp932("変更詳細ﾚｺｰﾄﾞ"), detailsCaption);
  EXPECT_EQ(0u, detailsText.find(tqortest::Cp932("場所にﾒﾝﾊﾞ Qtr3 を追加しました｡"))) << detailsText;
  EXPECT_TRUE(detailsReadOnly);
  EXPECT_EQ(nullptr, TQorOtlSynEditor::current) << "the editor closes once every set is applied";
  EXPECT_TRUE(hasMember(t1_, "Qtr3"));
  EXPECT_FALSE(hasMember(t1_, "Qtr4")) << "the skipped change is not applied";
  EXPECT_EQ(tqortest::Cp932("はい"), inSync);
  EXPECT_EQ((std::vector<std::string>{"purge 1 1", "purge 2 1"}), callsStartingWith("purge"));
  // Nothing is left to pull once purged.
  CPtrList sets(10);
  loadMaps();
  EXPECT_EQ(1, t1_->PullMetaChanges(&t1Maps_, t1_, 0x3F, 0x1F, 0x7FF, &sets));
  EXPECT_EQ(0, sets.GetCount());
  freeSets(sets);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
}

TEST_F(SyncCommandTest, ASecondApplyAfterAFailureAppliesOnlyTheSetsLeftAndALogOutClosesTheEditor) {
  tqortest::Boxes boxes;
  editOutline(src_, nullptr);
  editOutline(src_, addQtr3);
  loadMaps();
  TQorRegionMap* map = static_cast<TQorRegionMap*>(t1Maps_.GetHead());
  // Pulled and read now, for the log-out below.
  CPtrList* pulled = new CPtrList(10);
  ASSERT_EQ(1, t1_->PullMetaChanges(&t1Maps_, t1_, 0x3F, 0x1F, 0x7FF, pulled));
  ASSERT_EQ(1, pulled->GetCount());
  ASSERT_EQ(1, static_cast<TQorMetaChange*>(pulled->GetHead())->ReadChanges());
  CPtrList* sets = new CPtrList(10);
  // Three sets with invented names. They can be "applied" only because RecsCallWithoutServer
  // stands in for the server, and their order decides which one fails.
  for (const char* name : {"first.chg", "second.chg", "third.chg"})
    sets->AddTail(new TQorMetaChange(t1_, map, name, 0, 0x3F, 0x1F, 0x7FF));
  tqorOpenSynEditor(t1_, sets, nullptr);
  TQorOtlSynEditor* editor = TQorOtlSynEditor::current;
  ASSERT_NE(nullptr, editor);
  HWND window = editor->m_hWnd;
  g_calls.clear();
  // The first set gets number 0 and succeeds, the second gets 1 and fails, and the third isn't
  // tried. Two sets remain. On the next press they get numbers 2 and 3, neither of which matches,
  // so both succeed and the editor closes.
  g_failRecsAt = 1;
  tqorApi().QorPartitionApplyOtlChangeRecs = RecsCallWithoutServer;
  press(window, IDOK);
  EXPECT_EQ((std::vector<std::string>{"recs first.chg", "recs second.chg"}), callsStartingWith("recs"));
  ASSERT_EQ(editor, TQorOtlSynEditor::current) << "the editor stays open";
  EXPECT_EQ(2, editor->changes->GetCount());
  // The box listing the sets has to lose the applied one as well, or a choice in it would no
  // longer fit the list.
  EXPECT_EQ(2, SendMessageA(GetDlgItem(window, IDC_TQOR_EDITOR_SETS), CB_GETCOUNT, 0, 0));
  ASSERT_EQ(1u, boxes.shown.size());
  EXPECT_NE(std::string::npos, boxes.shown[0].text.find("second.chg")) << boxes.shown[0].text;

  g_calls.clear();
  press(window, IDOK);
  EXPECT_EQ((std::vector<std::string>{"recs second.chg", "recs third.chg"}), callsStartingWith("recs"));
  EXPECT_EQ(nullptr, TQorOtlSynEditor::current);
  EXPECT_FALSE(IsWindow(window));

  // An editor over a database of BETA closes when BETA is logged out, before the session ends.
  tqorOpenSynEditor(t1_, pulled, nullptr);
  ASSERT_NE(nullptr, TQorOtlSynEditor::current);
  g_realLogout = admConnectApi().QorLogout;
  // Logging out goes through the connection table, which the fixture neither saves nor restores,
  // so the scenario puts the real function back itself right after the log-out.
  admConnectApi().QorLogout = LogoutCall;
  g_calls.clear();
  AdmConnection* beta = nullptr;
  for (AdmConnection* c = g_connectionList; c; c = c->next)
    if (strcmp(c->server, "BETA") == 0) beta = c;
  ASSERT_NE(nullptr, beta);
  admLogoutConnection(beta, TRUE, FALSE);
  admConnectApi().QorLogout = g_realLogout;
  EXPECT_EQ(nullptr, TQorOtlSynEditor::current);
  // The order is the point: the changes read earlier are freed while the session still exists, and
  // only then does the log-out reach the library.
  EXPECT_EQ((std::vector<std::string>{"free", "logout"}), g_calls);
}

// ---- The demo servers of the screenshots and the README's walk-through

namespace {

// scripts/shots/server.fixture and branch.fixture, their passwords filled in.
std::string demoFixture() {
  std::string all;
  for (const char* name : {"server.fixture", "branch.fixture"}) {
    const std::string path = std::string(TEST_DATA_DIR) + "/../../../../../scripts/shots/" + name;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "";
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) all.append(buffer, n);
    std::fclose(f);
    all += "\n";
  }
  for (const char* placeholder : {"@ADMINPASSWORD@", "@READERPASSWORD@"})
    for (size_t at; (at = all.find(placeholder)) != std::string::npos;)
      all.replace(at, std::strlen(placeholder), "demo-pw-1");
  return all;
}

// Works with the real call tables and records nothing; only the message hook is set and taken
// back. Both servers are logged in and registered by hand in SetUp.
class DemoServers : public objtest::ConsoleOnStore {
 protected:
  const char* fixture() const override {
    static const std::string text = demoFixture();
    return text.c_str();
  }
  void SetUp() override {
    // Checked before the base class starts, as it would otherwise build its store from an empty
    // text and fail further from the cause.
    ASSERT_FALSE(std::string(fixture()).empty()) << "the shots' fixtures are not readable";
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    std::string temp = root_ + "temp";
    CreateDirectoryA(temp.c_str(), nullptr);
    SetEnvironmentVariableA("TEMP", temp.c_str());
    previousHook_ = admSetApiMessageHook(KeepMessage);
    HMODULE lib = admClientLibrary();
    admBindCall(lib, processState_, "QorGetProcessState");
    admBindCall(lib, readCells_, "QorTestReadCells");
    FreeLibrary(lib);
    for (const char* server : {"localhost", "branch"}) {
      uint16_t access = 0;
      QORHCTX context = 0;
      ASSERT_EQ(0, objtest::lib().login(g_hApiInstance, server, "admin", "demo-pw-1", &access, &context)) << server;
      ASSERT_EQ(0, admRegisterConnection(context, g_hwndFrame, server, "admin", "demo-pw-1", FALSE)) << server;
    }
    settle();
  }
  void TearDown() override {
    admSetApiMessageHook(previousHook_);
    ConsoleOnStore::TearDown();
    SetEnvironmentVariableA("TEMP", nullptr);
  }
  // The whole database as text, one cell a line, and not just the partition's area. An exact
  // comparison therefore also catches cells that should have stayed behind.
  std::string cells(const char* server) {
    char text[8192] = "";
    uint32_t needed = 0;
    if (readCells_(server, "Finance", "Plan", text, sizeof text, &needed) != 0) return "damaged";
    return text;
  }

  QORMESSAGEFN previousHook_ = nullptr;
  QORSTS(QORAPI* processState_)(QORHCTX, QORPROCSTATE*) = nullptr;
  QORSTS(QORAPI* readCells_)(const char*, const char*, const char*, char*, uint32_t, uint32_t*) = nullptr;
};

}  // namespace

// The replicated partition localhost:Finance:Plan to branch:Finance:Plan carries the cells of
// its areas through its mappings: Sales becomes Revenue, Qtr2's months land under Q2, Sencha
// (mapped to no member) and Qtr3 stay behind.
TEST_F(DemoServers, TheReplicatedPartitionCarriesItsAreasCells) {
  tqortest::Boxes boxes;
  ASSERT_NE(nullptr, processState_);
  ASSERT_NE(nullptr, readCells_);
  TQorCube* branch = GetCubeFromPath("branch:Finance:Plan");
  ASSERT_NE(nullptr, branch);
  CPtrList maps(10);
  const PartitionListQuery fromSources = {QOR_PARTITION_REPLICATED, 2, 3};
  ASSERT_EQ(1, branch->GetPartitionList(&maps, fromSources));
  ASSERT_EQ(1, maps.GetCount());
  // Pulled from the target's side, with all cells and not only the changed ones. The operation
  // runs in the branch's context, so that is the one polled below.
  ASSERT_EQ(1, branch->ReplicateShRgn(&maps, FALSE, 0));
  QORPROCSTATE state = {};
  QORSTS st = 0;
  for (int i = 0; i < 1000; ++i) {
    st = processState_(branch->GetContext(), &state);
    if (st != 0 || state.running == 0) break;
    Sleep(10);
  }
  EXPECT_EQ(0, st);
  while (!maps.IsEmpty()) delete static_cast<TQorRegionMap*>(maps.RemoveHead());
  EXPECT_TRUE(boxes.shown.empty());

  const std::string received = cells("branch");
  EXPECT_EQ("Jan|Revenue|Hojicha|Chugoku|Actual|386|I\nMar|Revenue|MatchaLatte|Tokai|Budget|254|I\n"
            "Qtr1|Revenue|Tea|Kyushu|Actual|1172|C\nApr|Revenue|HojiLatte|Chugoku|Actual|208|I\n"
            "May|Revenue|Yuzu|Kyushu|Budget|263|I\n",
            received);
  // Jul belongs to Qtr3 and is still at the source under its old name Sales. Its absence from the
  // branch is thus the work of the partition's areas and not of missing data.
  EXPECT_NE(std::string::npos, cells("localhost").find("Jul|Sales|Hojicha|Chugoku|Actual|71|I"));
}
