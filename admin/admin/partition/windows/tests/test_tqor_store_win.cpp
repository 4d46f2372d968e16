// Partition definitions stored on two servers of the embedded store: the commit of a new and
// of an edited definition with what it carries over, the locks and questions that stop it,
// another user's commit between fetch and lock, failures injected at every server call,
// the load and delete checks that find a definition's other half missing, the
// synchronisation times and the purge of outline changes.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui_test.h"
#include "objects_fixture.h"
#include "tqor_api.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_ids.h"
#include "tqor_model_support.h"
#include "tqor_regionmap.h"
#include "tqor_test_support.h"

using objtest::settle;
using tqortest::Boxes;

namespace {

const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user ann 0xFFFF ann-pw
app Retail
db Retail Brews
db Retail Interim
db Retail Spare
partition Retail Brews 1 1 BETA Sales Target
  login admin beta-pw
  area "Qtr1"
  map Sales Revenue
  states 7 9
  times 100 200 300
end
server BETA
user admin 0xFFFF beta-pw
user ann 0xFFFF ann-pw
app Sales
db Sales Target
db Sales Other
db Sales Fresh
partition Sales Other 2 2 ALPHA Retail Spare
  login admin sup3r-secret
  area "Qtr9"
end
partition Sales Target 1 2 ALPHA Retail Brews
  login admin sup3r-secret
  area "Qtr2"
  map Sales Revenue
  states 5 11
  times 110 210 310
end
)";

const char kBrews[] = "ALPHA:Retail:Brews";
const char kInterim[] = "ALPHA:Retail:Interim";
const char kSpare[] = "ALPHA:Retail:Spare";
const char kTarget[] = "BETA:Sales:Target";
const char kOther[] = "BETA:Sales:Other";
const char kFresh[] = "BETA:Sales:Fresh";

QORSTS QORAPI KeepMessage(void*, int32_t, int32_t, const char*, const char*) { return 1; }

std::vector<std::string>& traces() {
  static std::vector<std::string> t;
  return t;
}
void onTrace(const char* call) { traces().push_back(call); }

// One database as the servers keep it: its object, the lock on it, its records, and the
// partitions activated for it ("type role partner").
struct DbState {
  bool exists = false;
  bool locked = false;
  std::string holder;
  std::vector<tqormodel::Rec> records;
  std::vector<std::string> active;
  bool operator==(const DbState& o) const {
    return exists == o.exists && locked == o.locked && holder == o.holder && records == o.records &&
           active == o.active;
  }
};

// Failures injected into the console's calls: call number `at` (from 0) of `name` fails.
struct Injection {
  std::string name;
  int at = -1;
  std::map<std::string, int> seen;
  int puts = 0;
  std::function<void()> beforeLock;
  bool Fails(const char* call) {
    const int n = seen[call]++;
    return name == call && n == at;
  }
} g_inject;
TQorApi g_real;

QORSTS QORAPI LockCall(QORHCTX c, uint32_t t, const char* a, const char* d, const char* o) {
  if (g_inject.beforeLock) {
    std::function<void()> f = g_inject.beforeLock;
    g_inject.beforeLock = nullptr;
    f();
  }
  return g_inject.Fails("lock") ? 1 : g_real.QorLockObject(c, t, a, d, o);
}
QORSTS QORAPI GetCall(QORHCTX c, uint32_t t, const char* a, const char* d, const char* o, const char* f, uint16_t l) {
  return g_inject.Fails("get") ? 1 : g_real.QorGetObject(c, t, a, d, o, f, l);
}
QORSTS QORAPI PutCall(QORHCTX c, uint32_t t, const char* a, const char* d, const char* o, const char* f, uint16_t u) {
  if (g_inject.Fails("put")) return 1;
  const QORSTS st = g_real.QorPutObject(c, t, a, d, o, f, u);
  if (st == 0) ++g_inject.puts;
  return st;
}
QORSTS QORAPI ActivateCall(QORHCTX c) {
  return g_inject.Fails("activate") ? 1 : g_real.QorPartitionReplaceDefFile(c);
}

class StoreOnTwoServers : public objtest::ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    std::string temp = root_ + "temp";
    CreateDirectoryA(temp.c_str(), nullptr);
    SetEnvironmentVariableA("TEMP", temp.c_str());
    previousHook_ = admSetApiMessageHook(KeepMessage);
    savedApi_ = tqorApi();
    g_real = savedApi_;
    g_inject = Injection();
    TQorApi& api = tqorApi();
    api.QorLockObject = LockCall;
    api.QorGetObject = GetCall;
    api.QorPutObject = PutCall;
    api.QorPartitionReplaceDefFile = ActivateCall;
    logIn();
    uint16_t access = 0;
    QORHCTX beta = 0;
    ASSERT_EQ(0, objtest::lib().login(g_hApiInstance, "BETA", "admin", "beta-pw", &access, &beta));
    ASSERT_EQ(0, admRegisterConnection(beta, g_hwndFrame, "BETA", "admin", "beta-pw", FALSE));
    settle();
    traces().clear();
    admSetTraceHook(onTrace);
  }

  void TearDown() override {
    g_inject = Injection();
    tqorApi() = savedApi_;
    admSetApiMessageHook(previousHook_);
    for (QORHCTX c : others_) objtest::lib().logout(c);
    ConsoleOnStore::TearDown();
    SetEnvironmentVariableA("TEMP", nullptr);
  }

  static TQorCube* cube(const char* path) {
    TQorCube* c = GetCubeFromPath(path);
    EXPECT_NE(nullptr, c) << path;
    return c;
  }

  // A context of another user on a server.
  QORHCTX other(const char* server, const char* user = "ann", const char* password = "ann-pw") {
    uint16_t access = 0;
    QORHCTX c = 0;
    EXPECT_EQ(0, objtest::lib().login(g_hApiInstance, server, user, password, &access, &c));
    others_.push_back(c);
    return c;
  }

  // What the server holds for a database, read without touching the console's cube.
  DbState state(const char* path) {
    TQorCube* c = cube(path);
    DbState s;
    QOROBJINFO* info = nullptr;
    const QORSTS st = savedApi_.QorGetObjectInfo(c->GetContext(), QOR_OBJ_PARTITION, c->GetApplicationName(),
                                                 c->GetDatabaseName(), c->GetDatabaseName(), &info);
    s.exists = st == 0;
    if (st == 0 && info) {
      s.locked = info->locked != 0;
      s.holder = info->user;
    }
    if (info) savedApi_.QorFree(g_hApiInstance, info);
    if (s.exists) {
      TQorCube reader(c->GetContext(), c->GetServerName(), c->GetApplicationName(), c->GetDatabaseName());
      reader.SetLogin(c->GetContext(), "admin", "");
      TQorApi hooked = tqorApi();
      tqorApi() = savedApi_;
      EXPECT_EQ(1, reader.GetRegionObject(nullptr, FALSE)) << path;
      EXPECT_EQ(1, reader.LoadRegionCache()) << path;
      if (reader.GetDefCtx()) s.records = tqormodel::ReadContext(*reader.GetDefCtx());
      reader.DiscardData();
      reader.RemoveFileLink(10);
      tqorApi() = hooked;
    }
    TQorRegion side(c);
    uint16_t count = 0;
    PartitionListEntry* entries = nullptr;
    if (side.FetchShRgnInfo(7, 3, &count, &entries)) {
      for (uint16_t i = 0; i < count; ++i)
        s.active.push_back(std::to_string(entries[i].partitionType) + " " + std::to_string(entries[i].dataRole) +
                           " " + entries[i].partnerServer + ":" + entries[i].partnerApplication + ":" +
                           entries[i].partnerDatabase);
      savedApi_.QorFree(g_hApiInstance, entries);
    }
    return s;
  }

  std::map<std::string, DbState> states() {
    std::map<std::string, DbState> out;
    for (const char* p : {kBrews, kInterim, kSpare, kTarget, kOther, kFresh}) out[p] = state(p);
    return out;
  }

  // The console holds nothing of the database: no cache, no local copy, no lock it took.
  static void expectReleased(const char* path) {
    TQorCube* c = GetCubeFromPath(path);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(nullptr, c->GetDefCtx()) << path;
    EXPECT_TRUE(c->GetFileLink().IsEmpty()) << path;
    EXPECT_EQ(0u, c->HoldsLock()) << path;
  }

  static void expectAllReleased() {
    for (const char* p : {kBrews, kInterim, kSpare, kTarget, kOther, kFresh}) expectReleased(p);
  }

  // The seeded definition Brews -> Target, loaded from both servers.
  std::unique_ptr<TQorRegionMap> loadSeeded(int lock) {
    std::unique_ptr<TQorRegionMap> map(
        TQorRegionMap::FactoryRegionMap(cube(kBrews), cube(kTarget), TQOR_KIND_REPLICATED));
    int created = -1;
    Boxes boxes;
    EXPECT_EQ(1, map->LoadFromServer(lock, lock, 0, &created));
    EXPECT_EQ(0, created);
    for (const tqortest::Box& b : boxes.shown) ADD_FAILURE() << b.text;
    if (created) {
      for (const std::string& t : traces()) ADD_FAILURE() << t;
    }
    return map;
  }

  // A copy of model between other databases.
  static std::unique_ptr<TQorRegionMap> edited(const TQorRegionMap& model, const char* source, const char* target) {
    return std::unique_ptr<TQorRegionMap>(TQorRegionMap::FactoryRegionMap(
        &model, GetCubeFromPath(source), GetCubeFromPath(target), model.GetKind()));
  }

  static void copyTree(const std::string& from, const std::string& to) {
    CreateDirectoryA(to.c_str(), nullptr);
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((from + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        copyTree(from + "\\" + name, to + "\\" + name);
      else
        CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE);
    } while (FindNextFileA(h, &found));
    FindClose(h);
  }

  // The databases' folders as seeded, kept once and put back for each row of a table; the
  // servers' users, sessions and locks stay as they are.
  void reseed() {
    for (const char* server : {"ALPHA", "BETA"}) {
      const std::string live = root_ + "server\\" + server + "\\app";
      const std::string kept = root_ + "seeded-" + server;
      if (GetFileAttributesA(kept.c_str()) == INVALID_FILE_ATTRIBUTES) {
        copyTree(live, kept);
      } else {
        qortest::RemoveTree(live);
        copyTree(kept, live);
      }
    }
  }

  static const tqormodel::Rec* recordFor(const DbState& s, const char* partner) {
    for (const tqormodel::Rec& r : s.records)
      if (r.server + ":" + r.application + ":" + r.database == partner) return &r;
    return nullptr;
  }

  QORMESSAGEFN previousHook_ = nullptr;
  TQorApi savedApi_;
  std::vector<QORHCTX> others_;
};

// A new definition between two databases without partition objects makes both objects with
// one record each and activates both; nothing is asked.
TEST_F(StoreOnTwoServers, NewDefinitionMakesBothObjects) {
  std::unique_ptr<TQorRegionMap> map(
      TQorRegionMap::FactoryRegionMap(cube(kInterim), cube(kFresh), TQOR_KIND_TRANSPARENT));
  tqormodel::FillMap(map.get());
  const auto before = states();
  ASSERT_FALSE(before.at(kInterim).exists);
  ASSERT_FALSE(before.at(kFresh).exists);
  Boxes boxes;
  ASSERT_EQ(1, map->Commit(0, nullptr));
  EXPECT_TRUE(boxes.shown.empty());
  const DbState interim = state(kInterim), other = state(kFresh);
  ASSERT_EQ(1u, interim.records.size());
  ASSERT_EQ(1u, other.records.size());
  EXPECT_EQ(kFresh, interim.records[0].server + ":" + interim.records[0].application + ":" +
                        interim.records[0].database);
  EXPECT_EQ((std::vector<std::string>{"@IDESC(East)", "West"}), interim.records[0].areas);
  EXPECT_EQ(1, interim.records[0].dataRole);
  EXPECT_EQ(2, other.records[0].dataRole);
  EXPECT_EQ((std::vector<std::string>{"4 1 BETA:Sales:Fresh"}), interim.active);
  EXPECT_EQ((std::vector<std::string>{"4 2 ALPHA:Retail:Interim"}), other.active);
  EXPECT_FALSE(interim.locked);
  EXPECT_FALSE(other.locked);
  EXPECT_EQ(before.at(kBrews), state(kBrews));
  EXPECT_EQ(before.at(kTarget), state(kTarget));
  expectAllReleased();
}

// Another user's lock on either object stops the commit with the kind 4 box naming it;
// nothing changes anywhere. The console's own user's lock does not stop it.
TEST_F(StoreOnTwoServers, AnotherUsersLockStopsTheCommit) {
  const auto before = states();
  const std::string lockedByOther = static_cast<const char*>(tqorLoadString(IDS_TQOR_LOCKED_BY_OTHER));
  struct Row {
    const char* locked;
    const char* source;
    const char* target;
  } rows[] = {{kBrews, kBrews, kFresh}, {kOther, kInterim, kOther}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.locked);
    TQorCube* held = cube(row.locked);
    QORHCTX ann = other(held->GetServerName());
    ASSERT_EQ(0, savedApi_.QorLockObject(ann, QOR_OBJ_PARTITION, held->GetApplicationName(), held->GetDatabaseName(),
                                         held->GetDatabaseName()));
    std::unique_ptr<TQorRegionMap> map(
        TQorRegionMap::FactoryRegionMap(cube(row.source), cube(row.target), TQOR_KIND_TRANSPARENT));
    tqormodel::FillMap(map.get());
    Boxes boxes;
    EXPECT_EQ(0, map->Commit(0, nullptr));
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_EQ(lockedByOther, boxes.shown[0].text);
    const DbState held2 = state(row.locked);
    EXPECT_TRUE(held2.locked && held2.holder == "ann") << "the other user's lock stays";
    savedApi_.QorUnlockObject(ann, QOR_OBJ_PARTITION, held->GetApplicationName(), held->GetDatabaseName(),
                              held->GetDatabaseName());
    EXPECT_EQ(before, states());
    expectAllReleased();
  }
}

// Over an existing definition whose objects nobody locks, the commit asks whether to
// overwrite, naming both databases; No leaves both servers as they were, Yes stores it.
TEST_F(StoreOnTwoServers, UnlockedExistingDefinitionAsksBeforeOverwriting) {
  std::unique_ptr<TQorRegionMap> previous = loadSeeded(0);
  std::unique_ptr<TQorRegionMap> map = edited(*previous, kBrews, kTarget);
  map->GetAreaList().AddTail(TQorSliceMap::NewArea("Qtr3", "Qtr4"));
  const auto before = states();
  {
    Boxes boxes;
    boxes.answers = {IDNO};
    EXPECT_EQ(0, map->Commit(0, previous.get()));
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_NE(std::string::npos, boxes.shown[0].text.find("ALPHA:Retail:Brews and BETA:Sales:Target"));
    EXPECT_EQ(before, states());
    expectAllReleased();
  }
  Boxes boxes;
  boxes.answers = {IDYES};
  ASSERT_EQ(1, map->Commit(0, previous.get()));
  EXPECT_EQ(1u, boxes.shown.size());
  const DbState brews = state(kBrews);
  ASSERT_EQ(1u, brews.records.size());
  EXPECT_EQ((std::vector<std::string>{"\"Qtr1\"", "Qtr3"}), brews.records[0].areas);
  expectAllReleased();
}

// Edits of the seeded definition (loaded locked, as the editor does), each checking the
// records, the carried states and the activations on every database afterwards.
TEST_F(StoreOnTwoServers, EditedDefinitionsCarryTheirStates) {
  struct Expect {
    const char* path;
    const char* partner;  // null: the database holds no record
    uint32_t retained, outline;
  };
  struct Row {
    const char* what;
    const char* source;
    const char* target;
    uint16_t direction;
    std::vector<Expect> expect;
  } rows[] = {
      {"areas only", kBrews, kTarget, 1, {{kBrews, kTarget, 7, 9}, {kTarget, kBrews, 5, 11}}},
      {"outline direction reversed", kBrews, kTarget, 2, {{kBrews, kTarget, 7, 0}, {kTarget, kBrews, 5, 0}}},
      {"target moved", kBrews, kFresh, 1, {{kBrews, kFresh, 7, 9}, {kFresh, kBrews, 0, 0}, {kTarget, nullptr, 0, 0}}},
      {"old target becomes the source", kTarget, kInterim, 1,
       {{kTarget, kInterim, 5, 0}, {kInterim, kTarget, 0, 0}, {kBrews, nullptr, 0, 0}}},
      {"old source becomes the target", kInterim, kBrews, 1,
       {{kBrews, kInterim, 7, 0}, {kInterim, kBrews, 0, 0}, {kTarget, nullptr, 0, 0}}},
      {"reversed between the same databases", kTarget, kBrews, 2,
       {{kTarget, kBrews, 5, 11}, {kBrews, kTarget, 7, 9}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Boxes boxes;
    reseed();
    std::unique_ptr<TQorRegionMap> previous = loadSeeded(1);
    EXPECT_EQ(1u, cube(kBrews)->HoldsLock());
    std::unique_ptr<TQorRegionMap> map = edited(*previous, row.source, row.target);
    map->SetOutlineDirection(row.direction);
    map->GetAreaList().AddTail(TQorSliceMap::NewArea("Qtr3", "Qtr4"));
    EXPECT_EQ(1, map->Commit(0, previous.get()));
    for (const tqortest::Box& b : boxes.shown) ADD_FAILURE() << b.text;
    if (HasFailure()) break;
    for (const Expect& e : row.expect) {
      SCOPED_TRACE(e.path);
      const DbState s = state(e.path);
      EXPECT_FALSE(s.locked);
      if (!e.partner) {
        EXPECT_TRUE(s.records.empty());
        EXPECT_TRUE(s.active.empty()) << "the database that left is activated without the definition";
        continue;
      }
      ASSERT_EQ(1u, s.records.size());
      const tqormodel::Rec* r = recordFor(s, e.partner);
      ASSERT_NE(nullptr, r);
      EXPECT_EQ(2u, r->areas.size());
      EXPECT_EQ(e.retained, r->retainedState);
      EXPECT_EQ(e.outline, r->outlineState);
      ASSERT_EQ(1u, s.active.size());
      EXPECT_NE(std::string::npos, s.active[0].find(e.partner));
    }
    expectAllReleased();
  }
}

// A lock the console's user holds from another session is not this console's: a commit that
// fails releases the lock it took itself and leaves that one.
TEST_F(StoreOnTwoServers, AFailedCommitKeepsTheUsersLockFromElsewhere) {
  QORHCTX elsewhere = other("ALPHA", "admin", "sup3r-secret");
  ASSERT_EQ(0, savedApi_.QorLockObject(elsewhere, QOR_OBJ_PARTITION, "Retail", "Brews", "Brews"));
  std::unique_ptr<TQorRegionMap> map(
      TQorRegionMap::FactoryRegionMap(cube(kBrews), cube(kTarget), TQOR_KIND_TRANSPARENT));
  tqormodel::FillMap(map.get());
  // The fetch again under the locks fails: Target is locked by then.
  g_inject.name = "get";
  g_inject.at = 2;
  Boxes boxes;
  EXPECT_EQ(0, map->Commit(0, nullptr));
  EXPECT_EQ(1, g_inject.seen["lock"]);
  EXPECT_TRUE(state(kBrews).locked) << "the lock from the other session";
  EXPECT_FALSE(state(kTarget).locked) << "the lock this commit took";
  expectAllReleased();
  savedApi_.QorUnlockObject(elsewhere, QOR_OBJ_PARTITION, "Retail", "Brews", "Brews");
}

// Another user stores a definition into the source's object after this console fetched it
// and before it locked it: the commit keeps it.
TEST_F(StoreOnTwoServers, AnotherUsersCommitBetweenFetchAndLockIsKept) {
  QORHCTX ann = other("ALPHA");
  g_inject.beforeLock = [&]() {
    TQorCube theirs(ann, "ALPHA", "Retail", "Brews");
    theirs.SetLogin(ann, "ann", "");
    TQorCube partner(0, "ALPHA", "Retail", "Spare");
    TQorApi hooked = tqorApi();
    tqorApi() = savedApi_;
    ASSERT_EQ(1, theirs.GetRegionObject(nullptr, TRUE));
    ASSERT_EQ(1, theirs.LoadRegionCache());
    PartitionDefRecord* added = nullptr;
    ASSERT_EQ(1, theirs.DdbRegionAdd(&partner, QOR_PARTITION_LINKED, &added, 1));
    ASSERT_EQ(1, theirs.FlushRegionObject());
    theirs.DiscardData();
    theirs.RemoveFileLink(11);
    tqorApi() = hooked;
  };
  std::unique_ptr<TQorRegionMap> map(
      TQorRegionMap::FactoryRegionMap(cube(kBrews), cube(kOther), TQOR_KIND_TRANSPARENT));
  tqormodel::FillMap(map.get());
  Boxes boxes;
  ASSERT_EQ(1, map->Commit(0, nullptr));
  EXPECT_FALSE(g_inject.beforeLock) << "the lock was taken";
  const DbState brews = state(kBrews);
  EXPECT_EQ(3u, brews.records.size());
  EXPECT_NE(nullptr, recordFor(brews, kSpare)) << "the other user's definition";
  EXPECT_NE(nullptr, recordFor(brews, kTarget));
  EXPECT_NE(nullptr, recordFor(brews, kOther));
  EXPECT_FALSE(brews.locked);
  expectAllReleased();
}

// Every lock, fetch, put and activation of an edit that moves the target fails in turn.
// Before the first put nothing changes on any server; afterwards an activation failure names
// its database; in every case the console holds no cache, copy or lock.
TEST_F(StoreOnTwoServers, FailuresAtEveryServerCallLeaveNothingHeld) {
  const std::string source22 = static_cast<const char*>(tqorLoadString(IDS_TQOR_ACTIVATE_SOURCE));
  const std::string target23 = static_cast<const char*>(tqorLoadString(IDS_TQOR_ACTIVATE_TARGET));
  const char* sep = strchr(source22.c_str(), '%');
  const std::string source22Head = sep ? source22.substr(0, static_cast<size_t>(sep - source22.c_str())) : source22;
  int rows = 0;
  for (const char* call : {"lock", "get", "put", "activate"}) {
    for (int at = 0;; ++at) {
      SCOPED_TRACE(std::string(call) + " " + std::to_string(at));
      g_inject = Injection();
      reseed();
      std::unique_ptr<TQorRegionMap> previous = loadSeeded(1);
      std::unique_ptr<TQorRegionMap> map = edited(*previous, kBrews, kOther);
      const auto before = states();
      g_inject = Injection();
      g_inject.name = call;
      g_inject.at = at;
      Boxes boxes;
      boxes.answers = {IDYES, IDYES};
      const int result = map->Commit(0, previous.get());
      const bool injected = g_inject.seen[call] > at;
      if (!injected) {
        EXPECT_EQ(1, result);
        break;
      }
      ++rows;
      EXPECT_EQ(0, result);
      expectAllReleased();
      const auto after = states();
      for (const auto& s : after) EXPECT_FALSE(s.second.locked) << s.first;
      if (g_inject.puts == 0) {
        for (const auto& s : after) {
          EXPECT_EQ(before.at(s.first).records, s.second.records) << s.first;
          EXPECT_EQ(before.at(s.first).active, s.second.active) << s.first;
        }
      }
      if (std::string(call) == "put") {
        EXPECT_FALSE(boxes.shown.empty()) << "a failed put is reported";
      }
      if (std::string(call) == "activate") {
        ASSERT_FALSE(boxes.shown.empty());
        const std::string& text = boxes.shown.back().text;
        // The old target leaves first (code 22 names it), then the source, then the target.
        const char* named = at == 0 ? kTarget : at == 1 ? kBrews : kOther;
        EXPECT_NE(std::string::npos, text.find(named)) << text;
        if (at == 2) {
          EXPECT_EQ(std::string::npos, text.find(source22Head)) << "code 23, not 22";
        }
      }
      if (at > 12) break;
    }
  }
  EXPECT_GT(rows, 6);
}

// Loaded, a definition that only the source's object holds takes the repair path for the
// target's database; the caches go and nothing is loaded.
TEST_F(StoreOnTwoServers, DefinitionInOneObjectOnlyIsDangling) {
  qortest::DialogWatcher watcher;  // the dangling-reference question is closed unanswered
  std::unique_ptr<TQorRegionMap> seeded = loadSeeded(0);
  // The target's half goes: Target's object without its record.
  TQorCube* target = cube(kTarget);
  ASSERT_EQ(1, target->GetRegionObject(nullptr, TRUE));
  ASSERT_EQ(1, target->LoadRegionCache());
  ASSERT_EQ(1, target->DeleteRegionData(seeded.get(), 0));
  ASSERT_EQ(1, target->FlushRegionObject());
  target->DiscardData();
  target->RemoveFileLink(11);

  std::unique_ptr<TQorRegionMap> map(
      TQorRegionMap::FactoryRegionMap(cube(kBrews), target, TQOR_KIND_REPLICATED));
  traces().clear();
  Boxes boxes;
  int created = -1;
  EXPECT_EQ(0, map->LoadFromServer(0, 0, 0, &created));
  EXPECT_EQ((std::vector<std::string>{"TQorDanglingRefDialog BETA:Sales:Target 1"}), traces());
  EXPECT_EQ(0, map->GetAreaList().GetCount());
  EXPECT_EQ(nullptr, cube(kBrews)->GetDefCtx());
  EXPECT_EQ(nullptr, target->GetDefCtx());
  cube(kBrews)->RemoveFileLink(11);
  target->RemoveFileLink(11);
}

QORSTS QORAPI ReaderAccess(QORHCTX, const char*, const char*, const char*, uint16_t* count, QORDBACCESS** records) {
  void* block = nullptr;
  g_real.QorAlloc(g_hApiInstance, sizeof(QORDBACCESS), &block);
  memset(block, 0, sizeof(QORDBACCESS));
  static_cast<QORDBACCESS*>(block)->maxAccess = 0x0008;
  *count = 1;
  *records = static_cast<QORDBACCESS*>(block);
  return 0;
}

// Before a delete: a database that is gone or whose server cannot be reached takes the repair
// path naming it; a user without designer access gets the kind 7 box.
TEST_F(StoreOnTwoServers, PreDeleteCheckFindsMissingHalvesAndLowAccess) {
  qortest::DialogWatcher watcher;  // the dangling-reference question is closed unanswered
  std::unique_ptr<TQorRegionMap> map = loadSeeded(0);
  {
    Boxes boxes;
    EXPECT_EQ(1, map->PreDeleteCheck());
    EXPECT_TRUE(boxes.shown.empty());
  }
  {
    auto setUnreachable = reinterpret_cast<decltype(&::QorTestSetUnreachable)>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("QORAPIN.dll"), "QorTestSetUnreachable")));
    ASSERT_NE(nullptr, setUnreachable);
    setUnreachable("BETA", 1);
    traces().clear();
    Boxes boxes;
    EXPECT_EQ(0, map->PreDeleteCheck());
    setUnreachable("BETA", 0);
    EXPECT_EQ((std::vector<std::string>{"TQorDanglingRefDialog BETA:Sales:Target 1"}), traces());
  }
  {
    tqorApi().QorGetDatabaseAccess = ReaderAccess;
    Boxes boxes;
    EXPECT_EQ(0, map->PreDeleteCheck());
    tqorApi().QorGetDatabaseAccess = savedApi_.QorGetDatabaseAccess;
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_EQ(std::string(static_cast<const char*>(tqorLoadString(IDS_TQOR_NEED_DESIGNER))), boxes.shown[0].text);
  }
  {
    auto deleteDatabase = reinterpret_cast<decltype(&::QorDeleteDatabase)>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("QORAPIN.dll"), "QorDeleteDatabase")));
    ASSERT_NE(nullptr, deleteDatabase);
    QORHCTX alpha = cube(kBrews)->GetContext();
    savedApi_.QorClearActive(alpha);
    ASSERT_EQ(0, deleteDatabase(alpha, "Retail", "Brews"));
    traces().clear();
    Boxes boxes;
    EXPECT_EQ(0, map->PreDeleteCheck());
    EXPECT_EQ((std::vector<std::string>{"TQorDanglingRefDialog ALPHA:Retail:Brews 0"}), traces());
  }
}

// The synchronisation times come from both partition lists; a database without a context
// adds nothing, and a list without the partner finds nothing.
TEST_F(StoreOnTwoServers, SyncStatusFromBothLists) {
  struct Row {
    const char* what;
    const char* source;
    const char* target;
    bool disconnectTarget;
    uint32_t sd, td, so, to;
    int sf, tf;
  } rows[] = {
      {"both lists", kBrews, kTarget, false, 300, 210, 100, 110, 1, 1},
      {"target without context", kBrews, kTarget, true, 300, 0, 100, 0, 1, 0},
      {"no partner in either list", kBrews, kOther, false, 0, 0, 0, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::unique_ptr<TQorRegionMap> map(
        TQorRegionMap::FactoryRegionMap(cube(row.source), cube(row.target), TQOR_KIND_REPLICATED));
    TQorCube* target = cube(row.target);
    const QORHCTX context = target->GetContext();
    if (row.disconnectTarget) target->SetLogin(0, "", "");
    uint32_t sd = 1, td = 1, so = 1, to = 1;
    int sf = 9, tf = 9;
    EXPECT_EQ(1, map->GetSyncStatus(&sd, &td, &so, &to, &sf, &tf));
    if (row.disconnectTarget) target->SetLogin(context, "admin", "");
    EXPECT_EQ(row.sd, sd);
    EXPECT_EQ(row.td, td);
    EXPECT_EQ(row.so, so);
    EXPECT_EQ(row.to, to);
    EXPECT_EQ(row.sf, sf);
    EXPECT_EQ(row.tf, tf);
  }
}

struct PurgeSeen {
  QORHCTX context;
  uint16_t type, role;
  std::string partner;
  uint32_t point;
};
std::vector<PurgeSeen> g_purges;
QORSTS QORAPI RecordPurge(QORHCTX context, const PartitionPurgeRequest* r, uint32_t point) {
  g_purges.push_back({context, r->partitionType, r->role,
                      std::string(r->partnerServer) + ":" + r->partnerApplication + ":" + r->partnerDatabase, point});
  return 0;
}
QORSTS QORAPI RefuseActive(QORHCTX, const char*, const char*, uint16_t*) { return 1; }

// The purge goes to each database with its partner's names; 0 purges nothing; a database that
// cannot be made active is not purged and is named in the code 42 box.
TEST_F(StoreOnTwoServers, PurgeOfOutlineChanges) {
  std::unique_ptr<TQorRegionMap> map(
      TQorRegionMap::FactoryRegionMap(cube(kBrews), cube(kTarget), TQOR_KIND_REPLICATED));
  tqorApi().QorPartitionPurgeOtlChangeFile = RecordPurge;
  g_purges.clear();
  Boxes boxes;
  EXPECT_EQ(1, map->PurgeOtlChg(0));
  EXPECT_TRUE(g_purges.empty());
  ASSERT_EQ(1, map->PurgeOtlChg(500));
  ASSERT_EQ(2u, g_purges.size());
  EXPECT_EQ(cube(kBrews)->GetContext(), g_purges[0].context);
  EXPECT_EQ(1, g_purges[0].role);
  EXPECT_EQ(kTarget, g_purges[0].partner);
  EXPECT_EQ(cube(kTarget)->GetContext(), g_purges[1].context);
  EXPECT_EQ(2, g_purges[1].role);
  EXPECT_EQ(kBrews, g_purges[1].partner);
  EXPECT_EQ(500u, g_purges[1].point);
  EXPECT_EQ(QOR_PARTITION_REPLICATED, g_purges[1].type);
  EXPECT_TRUE(boxes.shown.empty());

  // Brews is made not active on its context, and cannot be made active again.
  savedApi_.QorClearActive(cube(kBrews)->GetContext());
  tqorApi().QorSetActive = RefuseActive;
  g_purges.clear();
  EXPECT_EQ(0, map->PurgeOtlChg(500));
  tqorApi().QorSetActive = savedApi_.QorSetActive;
  ASSERT_EQ(1u, g_purges.size()) << "only the database that is active";
  EXPECT_EQ(cube(kTarget)->GetContext(), g_purges[0].context);
  ASSERT_EQ(1u, boxes.shown.size());
  EXPECT_NE(std::string::npos, boxes.shown[0].text.find(kBrews));
  EXPECT_EQ(std::string::npos, boxes.shown[0].text.find(kTarget));
}

}  // namespace
