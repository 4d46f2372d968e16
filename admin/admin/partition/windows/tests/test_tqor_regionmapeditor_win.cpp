// The partition editing session on two servers of the embedded store: the three ways a session
// opens (new, edited, from a client file) and a load that fails, the commit's decisions, row
// edits with the session's state after each change, the client file and discard with the
// locks after, validation with and without messages, and the member-map import.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tqor_console.h"
#include "tqor_ids.h"
#include "tqor_model_support.h"
#include "tqor_regionmapeditor.h"
#include "tqor_two_servers.h"

using tqortest::Boxes;
using tqortest::Cp932;

namespace {

// Both halves of one partition are seeded: ALPHA's Brews as source and BETA's Target as target,
// each holding the log-in for the other server. In "1 1" and "1 2" the second number is the side,
// 1 for source and 2 for target. The 9 in "states 7 9" comes back as the outline state that the
// commit table expects while Brews's record is untouched. Interim and Other start without a
// partition.
const char kEditorFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
db Retail Interim
outline Retail Brews Brews
  dim Year time dense
  .Qtr1
  ..Jan
  ..Feb
  .Qtr2
  ..Apr
  dim Scenario standard dense
  .Actual
  .Budget
end
partition Retail Brews 1 1 BETA Sales Target
  login admin beta-pw
  area Qtr1
  states 7 9
end
server BETA
user admin 0xFFFF beta-pw
app Sales
db Sales Target
db Sales Other
outline Sales Target Target
  dim Year time dense
  .Qtr1
  ..Jan
  ..Feb
  .Qtr2
  ..Apr
  dim Scenario standard dense
  .Actual
  .Budget
end
outline Sales Other Other
  dim Year time dense
  .Qtr1
  ..Jan
  ..Feb
  .Qtr2
  ..Apr
  dim Scenario standard dense
  .Actual
  .Budget
end
partition Sales Target 1 2 ALPHA Retail Brews
  login admin sup3r-secret
  area Qtr1
  states 5 11
end
)";

TQorApi g_api;  // the library's calls, unhooked
// Zero-based number of the read to fail. At -1 no read matches, because g_reads counts up from 0,
// so the hook then only counts.
int g_readFailsAt = -1;
int g_reads = 0;
// The comparison uses the count before it is raised: 0 fails the first read and 1 the second. A
// failed read is counted too, but never reaches the library.
QORSTS QORAPI ReadCall(QORHCTX c, QORHPARTFILE h, PartitionDefContext* ctx) {
  return g_reads++ == g_readFailsAt ? 1 : g_api.QorPartitionReadDefFile(c, h, ctx);
}

// Validation answered by the test: per side (target first) a status and the message texts.
struct ValidationScript {
  // Slot 0 is the target and slot 1 the source in each of these arrays, which is the order the
  // validation table uses as well.
  QORSTS status[2] = {0, 0};
  std::vector<std::string> texts[2];
  // Makes that side report three messages with success but hand over a null pointer.
  bool countWithoutBlock[2] = {false, false};
  int calls = 0;
} g_script;

// Takes the place of the library's validation call. It picks the side from the request, fills the
// two outputs from the script and returns the scripted status, so a side can hand over messages
// and still fail.
QORSTS QORAPI ScriptedValidate(QORHCTX, const PartitionValidateRequest* request, uint32_t* count, void** messages,
                               const char*) {
  // Role 2 is the target half, as in the fixture's "partition Sales Target 1 2"; it maps to slot
  // 0.
  const int side = request->role == 2 ? 0 : 1;
  ++g_script.calls;
  *count = 0;
  *messages = nullptr;
  if (g_script.countWithoutBlock[side]) {
    *count = 3;
    return 0;
  }
  const std::vector<std::string>& texts = g_script.texts[side];
  if (!texts.empty()) {
    void* block = nullptr;
    // The block comes from the library's own allocator, so it shows up in the count that blocks()
    // reads and can be released like a block from a real validation.
    g_api.QorAlloc(g_hApiInstance, static_cast<uint32_t>(texts.size() * sizeof(PartitionValidateMessage)), &block);
    auto* records = static_cast<PartitionValidateMessage*>(block);
    // Zeroing gives a short text its closing NUL. A text that fills the field or is longer keeps
    // none, which two rows of the validation table depend on.
    memset(records, 0, texts.size() * sizeof(PartitionValidateMessage));
    for (size_t i = 0; i < texts.size(); ++i) {
      records[i].category = static_cast<uint16_t>(side + 1);
      records[i].row = static_cast<uint32_t>(i + 1);
      // Copies no more than the field holds: of a text of 300 bytes, 256 arrive and the rest are
      // cut.
      memcpy(records[i].text, texts[i].data(), std::min(texts[i].size(), sizeof records[i].text));
    }
    *count = static_cast<uint32_t>(texts.size());
    *messages = block;
  }
  return g_script.status[side];
}

// Reports one access record with everything zero but maxAccess. The commit test expects a user
// with this access to be turned away. The record is allocated by the library because the caller
// takes over the block.
QORSTS QORAPI NoDesignerAccess(QORHCTX, const char*, const char*, const char*, uint16_t* count,
                               QORDBACCESS** records) {
  void* block = nullptr;
  g_api.QorAlloc(g_hApiInstance, sizeof(QORDBACCESS), &block);
  memset(block, 0, sizeof(QORDBACCESS));
  static_cast<QORDBACCESS*>(block)->maxAccess = 0x0008;
  *count = 1;
  *records = static_cast<QORDBACCESS*>(block);
  return 0;
}

// Adds to the two-server base what the editor tests share: a session on the seeded partition, and
// views of the stored records, locks and library blocks that go round the hooks a test has set.
class EditorOnTwoServers : public DocumentOnTwoServers {
 protected:
  const char* fixture() const override { return kEditorFixture; }

  void SetUp() override {
    DocumentOnTwoServers::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so without this check
    // the rest would run on a half-built environment.
    if (HasFatalFailure()) return;
    // The hooks forward through this copy. Taken from the saved table, it cannot point back at a
    // hook and make it call itself.
    g_api = savedApi_;
    // The hook state is global and outlives a test, so each test must start from a clean count and
    // an empty script.
    g_readFailsAt = -1;
    g_reads = 0;
    g_script = ValidationScript();
    HMODULE lib = admClientLibrary();
    admBindCall(lib, countBlocks_, "QorTestCountBlocks");
    // Gives back only the reference taken for the binding. The bound pointer stays usable as long
    // as something else keeps the library loaded.
    FreeLibrary(lib);
  }

  static TQorCube* cube(const char* path) { return GetCubeFromPath(path); }

  // A session on the seeded definition Brews -> Target, read from both servers.
  std::unique_ptr<TQorRegionMapEditor> edit(int lock) {
    // One lock flag serves both sides. The closing 0 in the editor's constructor marks a session
    // that is not from a client file.
    TQorRegionMap* map = TQorRegionMap::FactoryRegionMap(cube(kBrews), cube(kTarget), TQOR_KIND_REPLICATED);
    return std::unique_ptr<TQorRegionMapEditor>(new TQorRegionMapEditor(map, cube(kBrews), lock, lock, 0));
  }

  // The records a server keeps for a database, read without touching the console's cube.
  std::vector<tqormodel::Rec> records(const char* path) {
    TQorCube* c = cube(path);
    // A second cube on the same server context does the reading, so the console's cube keeps its
    // own region object, cache and lock.
    TQorCube reader(c->GetContext(), c->GetServerName(), c->GetApplicationName(), c->GetDatabaseName());
    reader.SetLogin(c->GetContext(), "admin", "");
    std::vector<tqormodel::Rec> out;
    // The test's hooks are set aside for the read, so it neither raises g_reads nor meets a
    // planned failure. They go back only after the reader has dropped its data and its file link.
    TQorApi hooked = tqorApi();
    tqorApi() = savedApi_;
    // Fetches without a lock. The chain stops at the first step that fails, and the caller then
    // gets an empty list.
    if (reader.GetRegionObject(nullptr, FALSE) && reader.LoadRegionCache() && reader.GetDefCtx())
      out = tqormodel::ReadContext(*reader.GetDefCtx());
    reader.DiscardData();
    reader.RemoveFileLink(10);
    tqorApi() = hooked;
    return out;
  }

  // Whether the server holds a lock on the database's partition object.
  bool lockedOnServer(const char* path) {
    TQorCube* c = cube(path);
    QOROBJINFO* info = nullptr;
    // Asks through the saved table, whatever hooks are set. The database name is passed twice
    // because the partition object carries the name of its database.
    const QORSTS st = savedApi_.QorGetObjectInfo(c->GetContext(), QOR_OBJ_PARTITION, c->GetApplicationName(),
                                                 c->GetDatabaseName(), c->GetDatabaseName(), &info);
    // A query that fails also reads as not locked.
    const bool locked = st == 0 && info && info->locked;
    if (info) savedApi_.QorFree(g_hApiInstance, info);
    return locked;
  }

  // Sorting makes the comparison independent of the order in which the server lists its
  // partitions.
  std::vector<std::string> sortedActive(const char* path) {
    std::vector<std::string> list = active(path);
    std::sort(list.begin(), list.end());
    return list;
  }

  // Writes each area as "source|target" with "-" for a side not set, so an area with only a target
  // West reads "-|West".
  static std::vector<std::string> areas(const TQorRegionMapEditor& e) {
    std::vector<std::string> out;
    for (int i = 0; i < e.GetAreaCount(); ++i) {
      CString s, t;
      const int hasS = e.GetAreaSpec(i, s, 1), hasT = e.GetAreaSpec(i, t, 0);
      out.push_back((hasS ? std::string(s) : "-") + "|" + (hasT ? std::string(t) : "-"));
    }
    return out;
  }

  std::string tempFile(const char* name) { return root_ + "temp\\" + name; }

  uint32_t blocks() {
    uint32_t n = 0;
    // EXPECT is used because a fatal assertion cannot stand in a function that returns a value. If
    // the call is not bound or fails, the test is marked failed and the result is 0.
    EXPECT_TRUE(countBlocks_ && countBlocks_(g_hApiInstance, &n) == 0);
    return n;
  }

  QORSTS(QORAPI* countBlocks_)(QORHINST, uint32_t*) = nullptr;
};

// --- Opening a session

TEST_F(EditorOnTwoServers, NewPartitionStartsReplicatedOnTheCurrentDatabase) {
  Boxes boxes;
  TQorRegionMapEditor e(nullptr, cube(kBrews), 0, 0, 0);
  EXPECT_EQ(1u, e.status);
  EXPECT_EQ(0u, e.modified);
  // The validation state is 2 in a freshly opened session, 0 after a change or a validation with
  // findings, and 1 once a validation found nothing.
  EXPECT_EQ(2u, e.validationState);
  EXPECT_EQ(nullptr, e.previous);
  EXPECT_EQ(Cp932("(ﾎﾞｲﾄﾞ)"), std::string(TQorRegionMapEditor::nonMemberText));
  EXPECT_EQ(" \t\n", std::string(e.separators));
  TQorTypeInfo info;
  ASSERT_EQ(1, e.GetTypeInfo(info));
  EXPECT_EQ(2u, info.kind);
  EXPECT_EQ(1u, info.replicationFlag);
  EXPECT_EQ(cube(kBrews), e.GetSideCube(1));
  EXPECT_EQ(cube(kBrews), e.GetSideCube(0));
  CString user, password;
  EXPECT_EQ(1, e.GetSideLogin(user, password, 1));
  EXPECT_EQ("admin", std::string(user));
  EXPECT_EQ(1, e.IsSideConnected(1));
  EXPECT_EQ(0, e.HasValidSides());  // both sides are the same database
  EXPECT_EQ(0, e.IsAreaMappingComplete());

  // Moving the target side to Other gives the session two different databases. The same call marks
  // it modified and takes the validation state from 2 to 0.
  ASSERT_EQ(1, e.SetConnection(info, "ALPHA", "Retail", "Brews", "BETA", "Sales", "Other"));
  EXPECT_EQ(1, e.HasValidSides());
  EXPECT_EQ(cube(kOther), e.GetSideCube(0));
  CString server, application, database;
  EXPECT_EQ(1, e.GetSideNames(server, application, database, 0));
  EXPECT_EQ("BETA:Sales:Other", std::string(server) + ":" + std::string(application) + ":" + std::string(database));
  EXPECT_EQ(1u, e.modified);
  EXPECT_EQ(0u, e.validationState);
  EXPECT_TRUE(boxes.shown.empty());
  // The start database's own log-in has no password to offer.
  EXPECT_EQ(0, e.HasCompleteLogins());
  // The log-ins count as complete only when both sides have theirs, so the source's password has
  // to be supplied as well as the target's.
  EXPECT_EQ(1, e.SetSideLogin("admin", "sup3r-secret", 1));
  EXPECT_EQ(1, e.SetSideLogin("admin", "beta-pw", 0));
  EXPECT_EQ(1, e.HasCompleteLogins());
}

TEST_F(EditorOnTwoServers, EditedPartitionIsReadFromBothServersWithTheLocksAsked) {
  Boxes boxes;
  // The locked round runs first. Its Discard must give back both locks and both local copies, or
  // the unlocked round would start on leftovers.
  for (int lock : {1, 0}) {
    std::unique_ptr<TQorRegionMapEditor> e = edit(lock);
    ASSERT_EQ(1u, e->status) << lock;
    EXPECT_EQ(0u, e->modified);
    EXPECT_EQ(2u, e->validationState);
    ASSERT_NE(nullptr, e->previous);
    EXPECT_EQ((std::vector<std::string>{"Qtr1|Qtr1"}), areas(*e)) << lock;
    EXPECT_EQ(1, e->IsAreaMappingComplete());
    EXPECT_EQ(1, e->HasValidSides());
    EXPECT_EQ(1, e->HasCompleteLogins());
    EXPECT_EQ(lock != 0, lockedOnServer(kBrews)) << lock;
    EXPECT_EQ(lock != 0, lockedOnServer(kTarget)) << lock;
    ASSERT_EQ(1, e->Discard());
    expectReleased(kBrews);
    expectReleased(kTarget);
    EXPECT_FALSE(lockedOnServer(kBrews));
    EXPECT_FALSE(lockedOnServer(kTarget));
  }
  EXPECT_TRUE(boxes.shown.empty());
}

// Cell counts come from the side's server for a filled side of an existing area only.
TEST_F(EditorOnTwoServers, AreaCellCountsAskTheSidesServer) {
  Boxes boxes;
  std::unique_ptr<TQorRegionMapEditor> e = edit(0);
  // Area 1 gets a source side only, so the table can ask for a filled side and an empty side of
  // the same area.
  ASSERT_EQ(1, e->SetAreaSpec(1, "Qtr2", 1));
  // A quarter's area is one Year member across the three members of Scenario.
  struct Row {
    int area, isSource, result;
    double cells;
  } rows[] = {{0, 1, 1, 3}, {0, 0, 1, 3}, {1, 1, 1, 3}, {1, 0, 0, 0}, {2, 1, 0, 0}, {-1, 1, 0, 0}};
  for (const Row& row : rows) {
    // Starting from -1 shows that a refused request, such as area 2 or -1, still writes 0 cells.
    double cells = -1;
    EXPECT_EQ(row.result, e->GetAreaCellCount(row.area, &cells, row.isSource)) << row.area << " " << row.isSource;
    EXPECT_EQ(row.cells, cells) << row.area << " " << row.isSource;
  }
  e->Discard();
  EXPECT_TRUE(boxes.shown.empty());
}

// A load that fails after both objects were fetched and locked gives everything back before
// the wizard goes away.
TEST_F(EditorOnTwoServers, FailedLoadReleasesLocksAndLocalCopies) {
  Boxes boxes;
  // The hook has to be in place before the session opens, because the constructor does the
  // reading.
  tqorApi().QorPartitionReadDefFile = ReadCall;
  // Failing read 0 stops the load at the first definition. Failing read 1 stops it when the first
  // has been read and the second has not.
  for (int failing : {0, 1}) {
    g_reads = 0;
    g_readFailsAt = failing;
    std::unique_ptr<TQorRegionMapEditor> e = edit(1);
    EXPECT_EQ(0u, e->status) << failing;
    EXPECT_GE(g_reads, failing + 1);
    // The session object still exists here and Discard was not called, so the failed load itself
    // must have released the copies and the locks.
    expectReleased(kBrews);
    expectReleased(kTarget);
    EXPECT_FALSE(lockedOnServer(kBrews)) << failing;
    EXPECT_FALSE(lockedOnServer(kTarget)) << failing;
  }
}

TEST_F(EditorOnTwoServers, ClientFileSessionKeepsTheFileAndLeavesTheServersAlone) {
  Boxes boxes;
  const std::string path = tempFile("client.def");
  {
    // This first session only produces the file. It changes one field and is discarded without a
    // commit, so that change exists in the file and not on the servers.
    std::unique_ptr<TQorRegionMapEditor> e = edit(0);
    TQorTypeInfo info;
    ASSERT_EQ(1, e->GetTypeInfo(info));
    info.targetUpdatable = 1;
    ASSERT_EQ(1, e->ApplyTypeInfo(info));
    ASSERT_EQ(1, e->SaveToFile(path.c_str()));
    e->Discard();
  }
  TQorRegionMap* read = TQorRegionMap::CreateFromFile(path.c_str());
  ASSERT_NE(nullptr, read);
  ASSERT_EQ(1, cube(kBrews)->LockRgnObj());  // a lock of the console's own, not the session's
  g_reads = 0;
  // With g_readFailsAt at -1 the hook lets reads through and merely counts them.
  tqorApi().QorPartitionReadDefFile = ReadCall;
  // Locks are asked for on both sides, but the last argument marks a client-file session, which is
  // expected to read nothing from the servers and to start out as modified.
  TQorRegionMapEditor e(read, cube(kBrews), 1, 1, 1);
  EXPECT_EQ(1u, e.status);
  EXPECT_EQ(1u, e.modified);
  EXPECT_EQ(1u, e.fromClientFile);
  EXPECT_EQ(0, g_reads);  // nothing was read from the servers
  TQorTypeInfo info;
  ASSERT_EQ(1, e.GetTypeInfo(info));
  EXPECT_EQ(1u, info.targetUpdatable);  // the kind's fields come along
  EXPECT_EQ((std::vector<std::string>{"Qtr1|Qtr1"}), areas(e));
  ASSERT_EQ(1, e.SaveToFile(tempFile("again.def").c_str()));
  EXPECT_TRUE(boxes.shown.empty());  // a client-file session never offers to unlock
  ASSERT_EQ(1, e.Discard());
  // Discard must leave this lock alone because the console took it before the session opened. The
  // test releases it itself below.
  EXPECT_EQ(1u, cube(kBrews)->HoldsLock());
  EXPECT_TRUE(lockedOnServer(kBrews));
  ASSERT_EQ(1, cube(kBrews)->UnlockRgnObj());
}

// --- Commit

enum Change { kNothing, kDirection, kType, kDatabase };

struct CommitRow {
  const char* what;
  Change change;
  int answer;  // to the changed-during-session question; 0 when none is expected
  int result;
  std::vector<std::string> brews, target, other;  // activated on each database afterwards
  // Outline state of Brews's type 1 record for Target, or 99 when there is no such record.
  uint32_t brewsOutlineState;
};

// Runs the one test body below on a fresh pair of servers for each row, so no row sees what
// another stored.
class CommitDecision : public EditorOnTwoServers, public testing::WithParamInterface<CommitRow> {};

TEST_P(CommitDecision, StoresAsDecided) {
  const CommitRow& row = GetParam();
  Boxes boxes;
  std::unique_ptr<TQorRegionMapEditor> e = edit(1);
  ASSERT_EQ(1u, e->status);
  TQorTypeInfo info;
  ASSERT_EQ(1, e->GetTypeInfo(info));
  switch (row.change) {
    case kNothing: break;
    case kDirection:
      // A change of direction goes through ApplyTypeInfo and leaves the databases and the kind
      // alone. Commit then stores in place without a question.
      info.outlineDirection = 2;
      ASSERT_EQ(1, e->ApplyTypeInfo(info));
      break;
    case kType:
      // Same two databases, other kind: this alone is enough to raise the question at commit.
      info.kind = TQOR_KIND_LINKED;
      info.defaultSourceUser = "admin";
      info.defaultSourcePassword = "beta-pw";
      ASSERT_EQ(1, e->SetConnection(info, "ALPHA", "Retail", "Brews", "BETA", "Sales", "Target"));
      break;
    case kDatabase:
      ASSERT_EQ(1, e->SetConnection(info, "ALPHA", "Retail", "Brews", "BETA", "Sales", "Other"));
      break;
  }
  // The answer must be queued before Commit, which shows the question while it runs.
  if (row.answer) boxes.answers.push_back(row.answer);
  EXPECT_EQ(row.result, e->Commit());
  if (row.answer) {
    ASSERT_FALSE(boxes.shown.empty());
    // The low four bits of a message box style hold its set of buttons; the mask drops the icon
    // and other flags.
    EXPECT_EQ(static_cast<UINT>(MB_YESNOCANCEL), boxes.shown[0].style & 0x0F);
    EXPECT_NE(std::string::npos, boxes.shown[0].text.find(std::string(tqorLoadString(IDS_TQOR_SESSION_CHANGED))));
    // Once the expected question is taken out, whatever is left in the list was not expected, and
    // the loop below reports it.
    boxes.shown.erase(boxes.shown.begin());
  }
  for (const tqortest::Box& b : boxes.shown) ADD_FAILURE() << b.text;
  e->Discard();
  EXPECT_EQ(row.brews, sortedActive(kBrews));
  EXPECT_EQ(row.target, sortedActive(kTarget));
  EXPECT_EQ(row.other, sortedActive(kOther));
  // 99 stays when no record matches. After "type changed, No" Brews holds only "2 1
  // BETA:Sales:Target", whose type is 2, so the row expects 99. After Yes the old type 1 record is
  // still there with its 9.
  uint32_t state = 99;
  for (const tqormodel::Rec& r : records(kBrews))
    if (r.database == "Target" && r.type == 1) state = r.outlineState;
  EXPECT_EQ(row.brewsOutlineState, state);
}

// An entry reads type, side, then the partner's path. The linked kind shows as type 2, so "2 1
// BETA:Sales:Target" is a linked partition with Brews as the source.
const std::vector<std::string> kSeededBrews{"1 1 BETA:Sales:Target"};
const std::vector<std::string> kSeededTarget{"1 2 ALPHA:Retail:Brews"};
const std::vector<std::string> kNone{};

// Yes adds and No replaces. With the database changed to Other, Yes leaves Brews with two entries
// and Target with its half, while No leaves Brews with Other alone and empties Target. Tests are
// named by index, row0 to row7, because gtest names cannot hold the spaces and punctuation of the
// descriptions; moving a row renames its test.
INSTANTIATE_TEST_SUITE_P(
    Rows, CommitDecision,
    testing::Values(
        CommitRow{"unchanged: in place", kNothing, 0, 1, kSeededBrews, kSeededTarget, kNone, 9},
        CommitRow{"direction only: in place, outline state reset", kDirection, 0, 1, kSeededBrews, kSeededTarget,
                  kNone, 0},
        CommitRow{"type changed, Yes: a new partition beside the old", kType, IDYES, 1,
                  {"1 1 BETA:Sales:Target", "2 1 BETA:Sales:Target"},
                  {"1 2 ALPHA:Retail:Brews", "2 2 ALPHA:Retail:Brews"}, kNone, 9},
        CommitRow{"type changed, No: the old one replaced", kType, IDNO, 1, {"2 1 BETA:Sales:Target"},
                  {"2 2 ALPHA:Retail:Brews"}, kNone, 99},
        CommitRow{"type changed, Cancel: nothing stored", kType, IDCANCEL, 0, kSeededBrews, kSeededTarget, kNone, 9},
        CommitRow{"database changed, Yes", kDatabase, IDYES, 1, {"1 1 BETA:Sales:Other", "1 1 BETA:Sales:Target"},
                  kSeededTarget, {"1 2 ALPHA:Retail:Brews"}, 9},
        CommitRow{"database changed, No", kDatabase, IDNO, 1, {"1 1 BETA:Sales:Other"}, kNone,
                  {"1 2 ALPHA:Retail:Brews"}, 99},
        CommitRow{"database changed, Cancel", kDatabase, IDCANCEL, 0, kSeededBrews, kSeededTarget, kNone, 9}),
    [](const testing::TestParamInfo<CommitRow>& info) { return "row" + std::to_string(info.index); });

// Commits that stop before the servers: incomplete sides or areas without a word, a user
// without designer access with the kind 7 message.
TEST_F(EditorOnTwoServers, CommitRefusesIncompleteDefinitionsAndReaders) {
  Boxes boxes;
  {
    // Source and target are both Brews here. The area is complete on both sides, so the refusal
    // can only come from the sides.
    TQorRegionMapEditor same(nullptr, cube(kBrews), 0, 0, 0);
    ASSERT_EQ(1, same.SetAreaSpec(0, "Qtr1", 1));
    ASSERT_EQ(1, same.SetAreaSpec(0, "Qtr1", 0));
    EXPECT_EQ(0, same.Commit());
  }
  {
    std::unique_ptr<TQorRegionMapEditor> e = edit(1);
    ASSERT_EQ(1, e->SetAreaSpec(0, "", 0));  // one side of the only area left empty
    EXPECT_EQ(0, e->IsAreaMappingComplete());
    EXPECT_EQ(0, e->Commit());
    CDWordArray indices, sides;
    // The two arrays are read in pairs: area 0, side 1. The target side is already empty, so
    // clearing the source removes the area altogether.
    indices.Add(0);
    sides.Add(1);
    ASSERT_EQ(1, e->ClearAreaSpecs(indices, sides));
    EXPECT_EQ(0, e->GetAreaCount());
    EXPECT_EQ(0, e->Commit());  // no area at all
    e->Discard();
  }
  for (const tqortest::Box& b : boxes.shown) ADD_FAILURE() << b.text;
  boxes.shown.clear();
  std::unique_ptr<TQorRegionMapEditor> e = edit(1);
  // Hooked only after the session has opened, so the load is not affected and the refusal belongs
  // to the commit.
  tqorApi().QorGetDatabaseAccess = NoDesignerAccess;
  EXPECT_EQ(0, e->Commit());
  ASSERT_EQ(1u, boxes.shown.size());
  EXPECT_NE(std::string::npos, boxes.shown[0].text.find(std::string(tqorLoadString(IDS_TQOR_NEED_DESIGNER))));
    EXPECT_EQ(0, e->ValidateShRgn());
  EXPECT_EQ(2u, boxes.shown.size());
  // The refused validation moved the state from 2 to 0, so the definition does not count as
  // validated.
  EXPECT_EQ(0u, e->validationState);
  tqorApi().QorGetDatabaseAccess = savedApi_.QorGetDatabaseAccess;
  e->Discard();
  EXPECT_EQ(kSeededBrews, sortedActive(kBrews));
}

// --- Changes and the session's state

TEST_F(EditorOnTwoServers, EveryChangeSetsTheStateAsItShould) {
  Boxes boxes;
  TQorRegionMapEditor e(nullptr, cube(kBrews), 0, 0, 0);
  TQorTypeInfo replicated;
  ASSERT_EQ(1, e.GetTypeInfo(replicated));
  ASSERT_EQ(1, e.SetConnection(replicated, "ALPHA", "Retail", "Brews", "BETA", "Sales", "Other"));
  TQorTypeInfo linked = replicated;
  linked.kind = TQOR_KIND_LINKED;
  linked.defaultSourceUser = "admin";
  linked.defaultSourcePassword = "Secret";
  // A row names a change, the two flags expected after it and the areas that should then exist. An
  // index past the end appends: SetAreaSpec(5, ...) with one area present creates area 1.
  struct Row {
    const char* what;
    std::function<int()> change;
    uint32_t validationState, modified;
    std::vector<std::string> areas;
  } rows[] = {
      {"a note of its own changes only modified", [&] { return e.SetSideNote("from the plan", 1); }, 1, 1, {}},
      {"the same note changes nothing", [&] { return e.SetSideNote("from the plan", 1); }, 1, 0, {}},
      {"the same log-in changes nothing", [&] { return e.SetSideLogin("admin", "", 1); }, 1, 0, {}},
      {"another password", [&] { return e.SetSideLogin("admin", "x", 1); }, 0, 1, {}},
      {"the empty row with an empty text adds nothing, still a change", [&] { return e.SetAreaSpec(0, " \t", 1); },
       0, 1, {}},
      {"a new area", [&] { return e.SetAreaSpec(0, "East", 1); }, 0, 1, {"East|-"}},
      {"a second", [&] { return e.SetAreaSpec(5, "West", 0); }, 0, 1, {"East|-", "-|West"}},
      {"a third", [&] { return e.SetAreaSpec(2, "North", 1); }, 0, 1, {"East|-", "-|West", "North|-"}},
      {"the last filled side removes the area, the rest move up", [&] { return e.SetAreaSpec(1, "\n", 0); }, 0, 1,
       {"East|-", "North|-"}},
      {"the same type record changes nothing", [&] { return e.ApplyTypeInfo(replicated); }, 1, 0,
       {"East|-", "North|-"}},
      {"the same databases change nothing",
       [&] { return e.SetConnection(replicated, "alpha", "retail", "brews", "BETA", "Sales", "Other"); }, 1, 0,
       {"East|-", "North|-"}},
      {"another kind keeps the areas", [&] { return e.SetConnection(linked, "ALPHA", "Retail", "Brews", "BETA",
                                                                    "Sales", "Other"); },
       0, 1, {"East|-", "North|-"}},
      {"the link's password changed only in case is a change",
       [&] {
         // The session holds "Secret" from the row before, so the case of the password is the only
         // difference.
         TQorTypeInfo t = linked;
         t.defaultSourcePassword = "secret";
         return e.ApplyTypeInfo(t);
       },
       0, 1, {"East|-", "North|-"}},
      {"the link's user changed only in case is the same name",
       [&] {
         // The password repeats what the row before stored. That leaves the case of the user name
         // as the only difference, and it must not count as a change.
         TQorTypeInfo t = linked;
         t.defaultSourceUser = "ADMIN";
         t.defaultSourcePassword = "secret";
         return e.ApplyTypeInfo(t);
       },
       1, 0, {"East|-", "North|-"}},
      {"clearing nothing is still a change",
       [&] {
         CDWordArray i, s;
         return e.ClearAreaSpecs(i, s);
       },
       0, 1, {"East|-", "North|-"}},
  };
  for (const Row& row : rows) {
    // The flags are reset for each row, but the session is carried over. The rows therefore depend
    // on their order: "the same note" is the same only because the first row set it.
    e.validationState = 1;
    e.modified = 0;
    // A call that changes nothing still returns 1; the modified flag is what tells the two apart.
    EXPECT_EQ(1, row.change()) << row.what;
    EXPECT_EQ(row.validationState, e.validationState) << row.what;
    EXPECT_EQ(row.modified, e.modified) << row.what;
    EXPECT_EQ(row.areas, areas(e)) << row.what;
  }
  TQorTypeInfo now;
  ASSERT_EQ(1, e.GetTypeInfo(now));
  EXPECT_EQ("secret", std::string(now.defaultSourcePassword));
  CString note;
  // The note set in the first row has survived the later changes of kind, log-in and areas.
  EXPECT_EQ(1, e.GetSideNote(note, 1));
  EXPECT_EQ("from the plan", std::string(note));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(EditorOnTwoServers, MappingRowsReadTheNonMemberTextForAnEmptySide) {
  Boxes boxes;
  TQorRegionMapEditor e(nullptr, cube(kBrews), 0, 0, 0);
  const std::string none = std::string(TQorRegionMapEditor::nonMemberText);
  // Row 0 gets a source only and row 1 a target only, so each side is read once filled and once
  // empty.
  ASSERT_EQ(1, e.SetMemberMapEntry(0, "Jan", 1));
  ASSERT_EQ(1, e.SetMemberMapEntry(1, "Feb", 0));
  ASSERT_EQ(1, e.SetAreaSpec(0, "Qtr1", 1));
  ASSERT_EQ(1, e.SetAreaMemberMapEntry(0, 0, "Mar", 0));
  EXPECT_EQ(0, e.SetAreaMemberMapEntry(4, 0, "Mar", 0));  // no such area
  CString s, t;
  int sSet = -1, tSet = -1;
  ASSERT_EQ(1, e.GetMemberMapEntry(0, s, t, &sSet, &tSet));
  EXPECT_EQ("Jan", std::string(s));
  EXPECT_EQ(none, std::string(t));
  EXPECT_EQ(1, sSet);
  EXPECT_EQ(0, tSet);
  // For an empty side the call returns 0 but still writes the placeholder, so the text can be
  // shown without looking at the result.
  EXPECT_EQ(0, e.GetMemberMapName(1, s, 1));
  EXPECT_EQ(none, std::string(s));
  EXPECT_EQ(1, e.GetMemberMapName(1, s, 0));
  EXPECT_EQ("Feb", std::string(s));
  EXPECT_EQ(0, e.GetMemberMapEntry(2, s, t, &sSet, &tSet));
  EXPECT_EQ(1, e.GetAreaMemberMapCount(0));
  ASSERT_EQ(1, e.GetAreaMemberMapEntry(0, 0, s, t, &sSet, &tSet));
  EXPECT_EQ(none + "|Mar", std::string(s) + "|" + std::string(t));
  CDWordArray indices, sides;
  indices.Add(0);
  sides.Add(0);
  ASSERT_EQ(1, e.ClearAreaMemberMapEntries(0, indices, sides));
  EXPECT_EQ(0, e.GetAreaMemberMapCount(0));
  // The call empties the index array it was given, so the entries for the next call are added
  // afresh.
  EXPECT_EQ(0, indices.GetSize());
  // Names the target of row 1 and the source of row 0, the one filled side of each, so both rows
  // disappear.
  indices.Add(1);
  sides.Add(0);
  indices.Add(0);
  sides.Add(1);
  ASSERT_EQ(1, e.ClearMemberMapEntries(indices, sides));
  EXPECT_EQ(0, e.GetMemberMapCount());
}

// Rows read in any order, also right after a change, name the row asked for.
TEST_F(EditorOnTwoServers, MappingRowsReadInAnyOrder) {
  Boxes boxes;
  TQorRegionMapEditor e(nullptr, cube(kBrews), 0, 0, 0);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(1, e.SetMemberMapEntry(i, ("M" + std::to_string(i)).c_str(), 1));
  std::vector<int> order;
  for (int i = 0; i < 40; ++i) order.push_back(i);       // forward
  for (int i = 39; i >= 0; --i) order.push_back(i);      // backward
  // 17 and 40 share no factor, so the steps 0, 17, 34, 11, 28 and so on reach each of the 40 rows
  // exactly once.
  for (int i = 0; i < 40; ++i) order.push_back(i * 17 % 40);  // scattered
  for (int index : order) {
    CString name;
    ASSERT_EQ(1, e.GetMemberMapName(index, name, 1)) << index;
    EXPECT_EQ("M" + std::to_string(index), std::string(name)) << index;
  }
  CString name;
  // Row 20 is read just before it is removed, so a position remembered from the last read would
  // now point at a row that is gone.
  ASSERT_EQ(1, e.GetMemberMapName(20, name, 1));
  CDWordArray indices, sides;
  indices.Add(20);
  sides.Add(1);
  ASSERT_EQ(1, e.ClearMemberMapEntries(indices, sides));  // the row read last leaves
  // The rows above 20 have moved down by one: index 20 now gives M21, while 19 still gives M19.
  // With 39 rows left the last index is 38, so 39 is refused.
  ASSERT_EQ(1, e.GetMemberMapName(20, name, 1));
  EXPECT_EQ("M21", std::string(name));
  ASSERT_EQ(1, e.GetMemberMapName(19, name, 1));
  EXPECT_EQ("M19", std::string(name));
  EXPECT_EQ(0, e.GetMemberMapName(39, name, 1));
}

// --- Client file and discard of a definition read locked

TEST_F(EditorOnTwoServers, SavingAServerDefinitionOffersToUnlockEachSide) {
  struct Row {
    int answer;
    bool lockedAfter;
  } rows[] = {{IDYES, false}, {IDNO, true}};
  for (const Row& row : rows) {
    Boxes boxes;
    // One answer for each side; the source is asked about first, as the order of the boxes below
    // confirms.
    boxes.answers = {row.answer, row.answer};
    std::unique_ptr<TQorRegionMapEditor> e = edit(1);
    ASSERT_TRUE(lockedOnServer(kBrews));
    // The file is written whichever answer is given. The answer decides only whether the locks go
    // now or stay until Discard.
    EXPECT_EQ(1, e->SaveToFile(tempFile("saved.def").c_str())) << row.answer;
    ASSERT_EQ(2u, boxes.shown.size()) << row.answer;
    const std::string question = std::string(tqorLoadString(IDS_TQOR_UNLOCK_QUESTION));
    EXPECT_NE(std::string::npos, boxes.shown[0].text.find(question));
    EXPECT_NE(std::string::npos, boxes.shown[0].text.find(kBrews));
    EXPECT_NE(std::string::npos, boxes.shown[1].text.find(kTarget));
    EXPECT_EQ(row.lockedAfter, lockedOnServer(kBrews)) << row.answer;
    EXPECT_EQ(row.lockedAfter, lockedOnServer(kTarget)) << row.answer;
    ASSERT_EQ(1, e->Discard());
    EXPECT_FALSE(lockedOnServer(kBrews));
    EXPECT_FALSE(lockedOnServer(kTarget));
    // Reading the file back shows that it holds the definition with its single area, independent
    // of the discarded session.
    std::unique_ptr<TQorRegionMap> back(TQorRegionMap::CreateFromFile(tempFile("saved.def").c_str()));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(1, back->GetAreaList().GetCount());
  }
}

// --- Validation

TEST_F(EditorOnTwoServers, ValidationOfASoundDefinitionFindsNothing) {
  Boxes boxes;
  std::unique_ptr<TQorRegionMapEditor> e = edit(1);
  ASSERT_EQ(1, e->ValidateShRgn());
  EXPECT_EQ(0, e->GetValidationMessageCount());
  EXPECT_EQ(1u, e->validationState);
  ASSERT_EQ(1, e->SetAreaSpec(1, "Qtr2", 1));
  EXPECT_EQ(0u, e->validationState);
  // A result of 1 means the validation ran, not that the definition is sound. The findings show in
  // the message count and in the state, which stays 0.
  ASSERT_EQ(1, e->ValidateShRgn());  // an area on one side only
  EXPECT_GT(e->GetValidationMessageCount(), 0);
  EXPECT_EQ(0u, e->validationState);
  for (const tqortest::Box& b : boxes.shown) ADD_FAILURE() << b.text;
  e->Discard();
  expectReleased(kBrews);
  expectReleased(kTarget);
}

TEST_F(EditorOnTwoServers, ValidationKeepsEachSidesMessagesTargetFirst) {
  const std::string full(300, 'x');
  // Status, texts and flags are given target first. A field holds 256 bytes, so 255 y's and a
  // two-byte character leave the lone lead byte 0x93 at the end, and the text read must stop after
  // the y's. When either side fails, no message of the other side may remain.
  struct Row {
    const char* what;
    QORSTS status[2];
    std::vector<std::string> texts[2];
    bool countWithoutBlock[2];
    int result;
    uint32_t state;
    std::vector<std::string> messages;  // "T:" or "S:" and the text read
  } rows[] = {
      {"none on either side", {0, 0}, {{}, {}}, {false, false}, 1, 1, {}},
      {"on the target", {0, 0}, {{"t1", "t2"}, {}}, {false, false}, 1, 0, {"T:t1", "T:t2"}},
      {"on the source", {0, 0}, {{}, {"s1"}}, {false, false}, 1, 0, {"S:s1"}},
      {"on both, target first", {0, 0}, {{"t1"}, {"s1"}}, {false, false}, 1, 0, {"T:t1", "S:s1"}},
      {"a text without its NUL ends with its record", {0, 0}, {{full}, {}}, {false, false}, 1, 0,
       {"T:" + std::string(256, 'x')}},
      {"a lead byte cut off by the record's end is dropped", {0, 0},
       {{std::string(255, 'y') + "\x93\x8C"}, {}}, {false, false}, 1, 0, {"T:" + std::string(255, 'y')}},
      {"the source side fails", {0, 1}, {{"t1"}, {}}, {false, false}, 0, 0, {}},
      {"the target side fails", {1, 0}, {{}, {}}, {false, false}, 0, 0, {}},
      {"a count without records", {0, 0}, {{}, {}}, {false, true}, 0, 0, {}},
  };
  Boxes boxes;
  std::unique_ptr<TQorRegionMapEditor> e = edit(1);
  tqorApi().QorPartitionValidateDefinition = ScriptedValidate;
  // Taken after the session has opened, so that blocks it already holds are not counted as
  // messages. "On both, target first" must then add two blocks. "The source side fails" must add
  // none, although the target's block had already been handed over.
  const uint32_t before = blocks();
  for (const Row& row : rows) {
    g_script = ValidationScript();
    for (int i = 0; i < 2; ++i) {
      g_script.status[i] = row.status[i];
      g_script.texts[i] = row.texts[i];
      g_script.countWithoutBlock[i] = row.countWithoutBlock[i];
    }
    // Neither expected value is 2, so each row shows that the validation wrote the state itself.
    e->validationState = 2;
    EXPECT_EQ(row.result, e->ValidateShRgn()) << row.what;
    EXPECT_EQ(row.state, e->validationState) << row.what;
    std::vector<std::string> got;
    const PartitionValidateMessage* record = nullptr;
    int isTarget = -1;
    // The loop ends when the call returns 0 for the first index past the last message.
    for (int i = 0; e->GetValidationMessage(i, &record, &isTarget); ++i)
      got.push_back((isTarget ? "T:" : "S:") + std::string(TQorRegionMapEditor::MessageText(record)));
    EXPECT_EQ(row.messages, got) << row.what;
    EXPECT_EQ(static_cast<int>(row.messages.size()), e->GetValidationMessageCount()) << row.what;
    EXPECT_EQ(0, e->GetValidationMessage(-1, &record, &isTarget));
    EXPECT_EQ(nullptr, record);
    // What the library handed over is kept only as long as it is shown.
    EXPECT_EQ(before + (row.messages.empty() ? 0u : (row.texts[0].empty() ? 0u : 1u) + (row.texts[1].empty() ? 0u : 1u)),
              blocks())
        << row.what;
  }
  for (const tqortest::Box& b : boxes.shown) ADD_FAILURE() << b.text;
  e.reset();
  EXPECT_EQ(before, blocks());
}

// --- Member-map import through the session

TEST_F(EditorOnTwoServers, ImportAppendsMappingsAndReportsRejectedLines) {
  Boxes boxes;
  TQorRegionMapEditor e(nullptr, cube(kBrews), 0, 0, 0);
  // A mapping that exists before the import shows that imported rows are appended and replace
  // nothing.
  ASSERT_EQ(1, e.SetMemberMapEntry(0, "Kept", 1));
  const std::string none = std::string(TQorRegionMapEditor::nonMemberText);
  const std::string path = tempFile("members.txt");
  const std::string text = "Jan \"Seto Shi\"\r\nsolo\r\n" + none + " Feb\n\x1A Mar\r\n" + std::string(256, 'z') + " y";
  // Binary mode writes the bytes as they stand. Text mode would put a carriage return before each
  // line feed and spoil the mixed line ends.
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  CDWordArray rejected;
  // A leftover entry that the import must drop before it reports its own lines; otherwise the size
  // below would be 3.
  rejected.Add(77);
  e.validationState = 1;
  e.modified = 0;
  ASSERT_EQ(1, e.ImportMemberMap(path.c_str(), e.separators, TQorRegionMapEditor::nonMemberText, 0, rejected));
  ASSERT_EQ(2, rejected.GetSize());
  // Rejected lines are numbered from 1 in the file, so 2 is "solo" and 5 the line with the
  // overlong name.
  EXPECT_EQ(2u, rejected[0]);
  EXPECT_EQ(5u, rejected[1]);
  EXPECT_EQ(0u, e.validationState);
  EXPECT_EQ(1u, e.modified);
  std::vector<std::string> got;
  for (int i = 0; i < e.GetMemberMapCount(); ++i) {
    CString s, t;
    int a = 0, b = 0;
    ASSERT_EQ(1, e.GetMemberMapEntry(i, s, t, &a, &b));
    got.push_back(std::string(s) + "|" + std::string(t));
  }
  // The target column first: the first field is the target member.
  EXPECT_EQ((std::vector<std::string>{"Kept|" + none, "\"Seto Shi\"|Jan", "Feb|" + none, "Mar|\x1A"}), got);
  // A file that cannot be opened gives 0 and still empties the list, so the lines rejected by the
  // earlier import are not reported again.
  EXPECT_EQ(0, e.ImportMemberMap(tempFile("missing.txt").c_str(), e.separators, none.c_str(), 1, rejected));
  EXPECT_EQ(0, rejected.GetSize());
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
