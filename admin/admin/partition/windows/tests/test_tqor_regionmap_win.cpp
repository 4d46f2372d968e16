// Partition definitions against the embedded server: client definition files saved and
// opened again, the files the module refuses, the definition cache of a database fetched,
// changed, stored and copied, a side's lock checks, and the partition list as definitions.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "objects_fixture.h"
#include "tqor_api.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_hooks.h"
#include "tqor_ids.h"
#include "tqor_model_support.h"
#include "tqor_regionmap.h"
#include "tqor_report.h"
#include "tqor_test_support.h"

using objtest::settle;
using tqormodel::Describe;
using tqortest::Boxes;

namespace {

const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user ann 0xFFFF ann-pw
app Retail
db Retail Brews
db Retail Interim
partition Retail Brews 1 1 BETA Sales Target
  login admin beta-pw
  note to the branch
  area @IDESCENDANTS("Qtr1")
  map Sales Revenue
end
server BETA
user admin 0xFFFF beta-pw
app Sales
db Sales Target
partition Sales Target 1 2 ALPHA Retail Brews
  login admin sup3r-secret
  area "Qtr1"
  map Sales Revenue
end
)";

QORSTS QORAPI KeepMessage(void*, int32_t, int32_t, const char*, const char*) { return 1; }

class RegionMapOnStore : public objtest::ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    temp_ = root_ + "temp";
    CreateDirectoryA(temp_.c_str(), nullptr);
    SetEnvironmentVariableA("TEMP", temp_.c_str());
    previousHook_ = admSetApiMessageHook(KeepMessage);
    savedApi_ = tqorApi();
    logIn();
    uint16_t access = 0;
    QORHCTX beta = 0;
    ASSERT_EQ(0, objtest::lib().login(g_hApiInstance, "BETA", "admin", "beta-pw", &access, &beta));
    ASSERT_EQ(0, admRegisterConnection(beta, g_hwndFrame, "BETA", "admin", "beta-pw", FALSE));
    settle();
  }

  void TearDown() override {
    tqorApi() = savedApi_;
    admSetApiMessageHook(previousHook_);
    ConsoleOnStore::TearDown();
    SetEnvironmentVariableA("TEMP", nullptr);
  }

  static TQorCube* cube(const char* path) {
    TQorCube* c = GetCubeFromPath(path);
    EXPECT_NE(nullptr, c) << path;
    return c;
  }

  std::string file(const char* name) const { return root_ + "client\\" + name; }

  static bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

  // A file's bytes ("" when it cannot be read), and bytes put in its place.
  static std::string bytesOf(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes(GetFileSize(h, nullptr), '\0');
    DWORD got = 0;
    if (!bytes.empty() && !ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr)) got = 0;
    CloseHandle(h);
    bytes.resize(got);
    return bytes;
  }
  static bool putBytes(const std::string& path, const std::string& bytes) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    CloseHandle(h);
    return ok && done == bytes.size();
  }

  // Records a definition cache of a database's partition object holds.
  std::vector<tqormodel::Rec> stored(TQorCube* c) {
    EXPECT_EQ(1, c->GetRegionObject(nullptr, FALSE));
    EXPECT_EQ(1, c->LoadRegionCache());
    std::vector<tqormodel::Rec> out = c->GetDefCtx() ? tqormodel::ReadContext(*c->GetDefCtx()) : std::vector<tqormodel::Rec>();
    c->DiscardData();
    c->RemoveFileLink(10);
    return out;
  }

  std::string temp_;
  QORMESSAGEFN previousHook_ = nullptr;
  TQorApi savedApi_;
};

std::unique_ptr<TQorRegionMap> filledMap(int kind) {
  std::unique_ptr<TQorRegionMap> map(
      TQorRegionMap::FactoryRegionMap(GetCubeFromPath("ALPHA:Retail:Brews"), GetCubeFromPath("BETA:Sales:Target"), kind));
  tqormodel::FillMap(map.get());
  map->TargetRegion()->SetText(tqortest::Cp932("支店の予算").c_str());
  if (kind == TQOR_KIND_REPLICATED) {
    static_cast<TQorReplicatedMap*>(map.get())->targetUpdatable = 1;
    static_cast<TQorReplicatedMap*>(map.get())->replicationFlag = 0;
  }
  if (kind == TQOR_KIND_LINKED) {
    static_cast<TQorLinkedMap*>(map.get())->linkUser = "linker";
    static_cast<TQorLinkedMap*>(map.get())->linkPassword = "link-pw";
  }
  return map;
}

// Saved and opened again, each kind gives the same definition; replicationFlag comes back 1.
TEST_F(RegionMapOnStore, ClientFilesRoundTripEachKind) {
  for (int kind : {TQOR_KIND_TRANSPARENT, TQOR_KIND_REPLICATED, TQOR_KIND_LINKED}) {
    SCOPED_TRACE(kind);
    Boxes boxes;
    std::unique_ptr<TQorRegionMap> map = filledMap(kind);
    const std::string path = file(("kind" + std::to_string(kind) + ".ddb").c_str());
    ASSERT_EQ(1, map->SaveToFile(path.c_str()));
    std::unique_ptr<TQorRegionMap> back(TQorRegionMap::CreateFromFile(path.c_str()));
    ASSERT_NE(nullptr, back);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(kind, back->GetKind());
    EXPECT_EQ(Describe(*map), Describe(*back));
    EXPECT_EQ(map->GetRegionCube(1), back->GetRegionCube(1));
    EXPECT_EQ(map->GetRegionCube(0), back->GetRegionCube(0));
    EXPECT_EQ(0, back->NeedsPasswords());
    if (kind == TQOR_KIND_REPLICATED) {
      EXPECT_EQ(1u, static_cast<TQorReplicatedMap*>(back.get())->targetUpdatable);
      EXPECT_EQ(1u, static_cast<TQorReplicatedMap*>(back.get())->replicationFlag);
    }
    if (kind == TQOR_KIND_LINKED) {
      EXPECT_STREQ("linker", static_cast<TQorLinkedMap*>(back.get())->linkUser);
      EXPECT_STREQ("link-pw", static_cast<TQorLinkedMap*>(back.get())->linkPassword);
    }
    // The file holds no password in clear.
    const std::string bytes = bytesOf(path);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(std::string::npos, bytes.find("src-pw"));
    EXPECT_EQ(std::string::npos, bytes.find("tgt-pw"));
    EXPECT_EQ(std::string::npos, bytes.find("link-pw"));
  }
}

// A password sealed for another Windows user does not open: the file opens with that
// password empty, and the definition asks for passwords to be typed again.
TEST_F(RegionMapOnStore, APasswordThatDoesNotOpenComesBackEmpty) {
  std::unique_ptr<TQorRegionMap> map = filledMap(TQOR_KIND_TRANSPARENT);
  const std::string path = file("other-user.ddb");
  ASSERT_EQ(1, map->SaveToFile(path.c_str()));
  // The first record's sealed password: after the header (8 bytes), the owner (49), the count
  // (2), the partner names (49) and the user (31) come its length and bytes.
  std::string bytes = bytesOf(path);
  const size_t at = 8 + 49 + 2 + 49 + 31;
  ASSERT_GT(bytes.size(), at + 2);
  const size_t length = static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
  ASSERT_GT(length, 0u);
  ASSERT_GE(bytes.size(), at + 2 + length);
  for (size_t i = length / 2; i < length; ++i) bytes[at + 2 + i] ^= 0x55;
  ASSERT_TRUE(putBytes(path, bytes));

  Boxes boxes;
  std::unique_ptr<TQorRegionMap> back(TQorRegionMap::CreateFromFile(path.c_str()));
  ASSERT_NE(nullptr, back);
  CString user, password;
  ASSERT_EQ(1, back->TargetRegion()->GetLogin(user, password));
  EXPECT_STREQ("tgt-user", user);
  EXPECT_STREQ("", password);
  EXPECT_EQ(1, back->NeedsPasswords());
  ASSERT_EQ(1, back->SourceRegion()->GetLogin(user, password));
  EXPECT_STREQ("src-pw", password) << "the other password still opens";
}

std::vector<std::string> g_libraryMessages;
QORSTS QORAPI RecordMessage(void*, int32_t number, int32_t, const char*, const char* text) {
  g_libraryMessages.push_back(std::to_string(number) + ":" + (text ? text : ""));
  return 1;
}

// A client file whose user is not well-formed code page 932 (a fuzzer's finding): the library
// refuses it as damaged, naming the file, and the module shows its read failure; no
// definition loads, so none is saved cut.
TEST_F(RegionMapOnStore, AFileWithANameThatIsNotWellFormedIsRefused) {
  std::unique_ptr<TQorRegionMap> map = filledMap(TQOR_KIND_TRANSPARENT);
  const std::string path = file("finding.ddb");
  ASSERT_EQ(1, map->SaveToFile(path.c_str()));
  std::string bytes = bytesOf(path);
  const size_t at = bytes.find("tgt-user");
  ASSERT_NE(std::string::npos, at);
  bytes.replace(at, 8, std::string("\xb8\x43\xfd\xff\x4f\x9f\xff\0", 8));
  ASSERT_TRUE(putBytes(path, bytes));

  g_libraryMessages.clear();
  QORMESSAGEFN kept = admSetApiMessageHook(RecordMessage);
  Boxes boxes;
  std::unique_ptr<TQorRegionMap> back(TQorRegionMap::CreateFromFile(path.c_str()));
  admSetApiMessageHook(kept);
  EXPECT_EQ(nullptr, back);
  ASSERT_EQ(1u, boxes.shown.size());
  EXPECT_NE(std::string::npos,
            boxes.shown[0].text.find(static_cast<const char*>(tqorLoadString(IDS_TQOR_READ_DEF_FILE))));
  ASSERT_EQ(1u, g_libraryMessages.size());
  EXPECT_EQ(0u, g_libraryMessages[0].find(std::to_string(QOR_STS_PARTITION_FILE) + ":"));
  EXPECT_NE(std::string::npos, g_libraryMessages[0].find(path)) << g_libraryMessages[0];
}

// Definition files that define no partition: each opens with code 33 and no object.
TEST_F(RegionMapOnStore, FilesThatDefineNoPartitionAreRefused) {
  tqormodel::Rec source, target;
  source.type = target.type = 4;
  source.server = "BETA";
  source.application = "Sales";
  source.database = "Target";
  target.server = "ALPHA";
  target.application = "Retail";
  target.database = "Brews";
  source.areas = target.areas = {"a"};
  tqormodel::Rec twoAreas = target, unknown = source;
  twoAreas.areas = {"a", "b"};
  unknown.type = 8;
  struct Row {
    const char* what;
    const char* owner;
    std::vector<tqormodel::Rec> records;
    bool opens;
    bool serverRefuses;  // the server's own refusal, before the module reads a record
  } rows[] = {
      {"a client file", "_client_", {source, target}, true, false},
      // Not a client file: a server's definition, which opens only for the owning
      // database's designers, never on the local context.
      {"owner in other case", "_Client_", {source, target}, false, true},
      {"one record", "_client_", {source}, false, false},
      {"three records", "_client_", {source, target, target}, false, false},
      {"unknown type", "_client_", {unknown, target}, false, false},
      {"area counts that differ", "_client_", {source, twoAreas}, false, false},
  };
  TQorApi& api = tqorApi();
  const std::string refusal = static_cast<const char*>(tqorLoadString(IDS_TQOR_FILE_INCOMPLETE));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string path = file("crafted.ddb");
    const PartitionFileOwner owner = {row.owner, row.owner, row.owner};
    QORHPARTFILE handle = 0;
    PartitionDefContext* ctx = nullptr;
    ASSERT_EQ(0, api.QorPartitionNewDefFile(TQorEnv::LocalContext(), path.c_str(), &owner, &handle, &ctx));
    PartitionDefContext filled;
    tqormodel::FillContext(&filled, row.records);
    ctx->records = filled.records;
    ctx->recordCount = filled.recordCount;
    ASSERT_EQ(0, api.QorPartitionWriteDefFile(TQorEnv::LocalContext(), handle, ctx));
    api.QorPartitionFreeDefCtx(TQorEnv::LocalContext(), ctx);
    api.QorPartitionCloseDefFile(TQorEnv::LocalContext(), handle);

    Boxes boxes;
    std::unique_ptr<TQorRegionMap> map(TQorRegionMap::CreateFromFile(path.c_str()));
    EXPECT_EQ(row.opens, map != nullptr);
    if (row.opens || row.serverRefuses) {
      EXPECT_TRUE(boxes.shown.empty());
    } else {
      ASSERT_EQ(1u, boxes.shown.size());
      EXPECT_NE(std::string::npos, boxes.shown[0].text.find(refusal));
    }
  }
  // A file that is no definition file opens nothing and shows nothing of the module's own.
  Boxes boxes;
  EXPECT_EQ(nullptr, TQorRegionMap::CreateFromFile(file("missing.ddb").c_str()));
  EXPECT_TRUE(boxes.shown.empty());
}

QORSTS(QORAPI* g_realAlloc)(QORHINST, uint32_t, void**) = nullptr;
long g_allocsLeft = -1;
QORSTS QORAPI CountedAlloc(QORHINST instance, uint32_t size, void** block) {
  if (g_allocsLeft == 0) {
    *block = nullptr;
    return 1;
  }
  if (g_allocsLeft > 0) --g_allocsLeft;
  return g_realAlloc(instance, size, block);
}

// Every allocation of a save fails in turn: the save fails and leaves no file behind.
TEST_F(RegionMapOnStore, ASaveThatRunsOutOfMemoryWritesNoFile) {
  std::unique_ptr<TQorRegionMap> map = filledMap(TQOR_KIND_LINKED);
  g_realAlloc = savedApi_.QorAlloc;
  tqorApi().QorAlloc = CountedAlloc;
  const std::string path = file("partial.ddb");
  int result = 0;
  for (long n = 0; !result && n < 200; ++n) {
    Boxes boxes;
    g_allocsLeft = n;
    result = map->SaveToFile(path.c_str());
    g_allocsLeft = -1;
    if (!result) {
      EXPECT_FALSE(exists(path)) << n;
      EXPECT_FALSE(boxes.shown.empty()) << n;
    }
  }
  EXPECT_EQ(1, result);
  tqorApi().QorAlloc = savedApi_.QorAlloc;
  std::unique_ptr<TQorRegionMap> back(TQorRegionMap::CreateFromFile(path.c_str()));
  ASSERT_NE(nullptr, back);
  EXPECT_EQ(Describe(*map), Describe(*back));
}

// A database's cache: fetched and read once, a record found and one added, stored on the
// server, and the definitions there afterwards.
TEST_F(RegionMapOnStore, CacheFetchedChangedAndStored) {
  Boxes boxes;
  TQorCube* brews = cube("ALPHA:Retail:Brews");
  std::unique_ptr<TQorRegionMap> existing(
      TQorRegionMap::FactoryRegionMap(brews, cube("BETA:Sales:Target"), TQOR_KIND_REPLICATED));
  std::unique_ptr<TQorRegionMap> fresh(
      TQorRegionMap::FactoryRegionMap(brews, cube("ALPHA:Retail:Interim"), TQOR_KIND_TRANSPARENT));
  TQorRegion* side = fresh->SourceRegion();
  ASSERT_EQ(1, side->CopySvrObjToFile(nullptr, TRUE));
  EXPECT_EQ(1u, brews->HoldsLock());

  int created = -1;
  PartitionDefRecord* record = existing->SourceRegion()->GetRegionRecord(existing->TargetRegion(), 1, 1, &created);
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(0, created);
  EXPECT_EQ("to the branch", tqormodel::Read(*record).note);
  // Asked again, the file is not read again: the cache stays the same object.
  PartitionDefContext* cache = brews->GetDefCtx();
  record = side->GetRegionRecord(fresh->TargetRegion(), 4, 1, &created);
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(1, created);
  EXPECT_EQ(cache, brews->GetDefCtx());
  record = side->GetRegionRecord(fresh->TargetRegion(), 4, 1, &created);
  EXPECT_EQ(0, created);
  tqormodel::FillMap(fresh.get());
  PartitionDefRecord scratch;
  memset(&scratch, 0, sizeof scratch);
  ASSERT_EQ(1, fresh->DoDataExchange(record, &scratch));
  DdbRegionFree(&scratch);

  ASSERT_EQ(1, side->FlushRegionData(record));
  EXPECT_EQ(nullptr, brews->GetDefCtx());
  EXPECT_TRUE(brews->GetFileLink().IsEmpty());
  EXPECT_EQ(0u, brews->HoldsLock()) << "the store released the lock";
  const std::vector<tqormodel::Rec> now = stored(brews);
  ASSERT_EQ(2u, now.size());
  EXPECT_EQ("BETA", now[0].server);
  EXPECT_EQ("Interim", now[1].database);
  EXPECT_EQ((std::vector<std::string>{"@IDESC(East)", "West"}), now[1].areas);
  EXPECT_TRUE(boxes.shown.empty());

  // And the record goes again.
  ASSERT_EQ(1, brews->GetRegionObject(nullptr, TRUE));
  ASSERT_EQ(1, brews->LoadRegionCache());
  ASSERT_EQ(1, brews->DeleteRegionData(fresh.get(), 1));
  ASSERT_EQ(1, brews->FlushRegionObject());
  brews->DiscardData();
  brews->RemoveFileLink(11);
  ASSERT_EQ(1u, stored(brews).size());
}

// A copy for the user goes to the user's file; the local copy stays the module's, so
// removing it never deletes the user's file.
TEST_F(RegionMapOnStore, SavedCopyIsNeverTheLocalCopy) {
  TQorCube* brews = cube("ALPHA:Retail:Brews");
  ASSERT_EQ(1, brews->GetRegionObject(nullptr, FALSE));
  ASSERT_EQ(1, brews->LoadRegionCache());
  const CString local = brews->GetFileLink();
  const std::string copy = file("mine.par");
  ASSERT_EQ(1, brews->SaveRegionData(copy.c_str()));
  EXPECT_STREQ(local, brews->GetFileLink());
  brews->DiscardData();
  brews->RemoveFileLink(10);
  EXPECT_TRUE(exists(copy));
  EXPECT_FALSE(exists(static_cast<const char*>(local)));
}

TEST_F(RegionMapOnStore, FlushWithoutContextOrCacheWritesNothing) {
  TQorCube offline(0, "ALPHA", "Retail", "Brews");
  EXPECT_EQ(0, offline.FlushRegionObject());
  TQorRegion noDatabase;
  EXPECT_EQ(1, noDatabase.FlushRegionData(nullptr));
  // A database without a loaded cache puts nothing over its partition object.
  TQorCube* brews = cube("ALPHA:Retail:Brews");
  ASSERT_EQ(1, brews->GetRegionObject(nullptr, FALSE));
  EXPECT_EQ(0, brews->FlushRegionObject());
  brews->RemoveFileLink(10);
  EXPECT_EQ(1u, stored(brews).size());
}

// With lock, another user's lock stops the fetch (code 14); the console's own user's lock
// and a fetch without lock go on.
TEST_F(RegionMapOnStore, CopySvrObjToFileChecksTheLockHolder) {
  TQorCube* brews = cube("ALPHA:Retail:Brews");
  TQorRegion side(brews);
  uint16_t access = 0;
  QORHCTX ann = 0;
  ASSERT_EQ(0, objtest::lib().login(g_hApiInstance, "ALPHA", "ann", "ann-pw", &access, &ann));
  ASSERT_EQ(0, tqorApi().QorLockObject(ann, QOR_OBJ_PARTITION, "Retail", "Brews", "Brews"));
  {
    Boxes boxes;
    EXPECT_EQ(0, side.CopySvrObjToFile(nullptr, TRUE));
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_NE(std::string::npos, boxes.shown[0].text.find("ALPHA:Retail:Brews"));
    EXPECT_TRUE(brews->GetFileLink().IsEmpty());
  }
  int locked = 0;
  CString holder;
  uint32_t value = 0;
  ASSERT_EQ(1, side.GetLockInfo(&locked, holder, &value));
  EXPECT_EQ(1, locked);
  EXPECT_STREQ("ann", holder);
  EXPECT_EQ(1, side.CopySvrObjToFile(nullptr, FALSE));
  brews->RemoveFileLink(10);
  tqorApi().QorUnlockObject(ann, QOR_OBJ_PARTITION, "Retail", "Brews", "Brews");
  objtest::lib().logout(ann);
  ASSERT_EQ(0, tqorApi().QorLockObject(brews->GetContext(), QOR_OBJ_PARTITION, "Retail", "Brews", "Brews"));
  EXPECT_EQ(1, side.CopySvrObjToFile(nullptr, TRUE)) << "the console's own user's lock";
  brews->RemoveFileLink(10);
  tqorApi().QorUnlockObject(brews->GetContext(), QOR_OBJ_PARTITION, "Retail", "Brews", "Brews");
}

struct SeenRequest {
  uint16_t type = 0, role = 0;
  std::string local, partner, other;
  QORHCTX context = 0;
} g_seen;
QORSTS QORAPI RecordValidation(QORHCTX context, const PartitionValidateRequest* request, uint32_t* count,
                               void** messages, const char* otherFile) {
  g_seen.context = context;
  g_seen.type = request->partitionType;
  g_seen.role = request->role;
  g_seen.local = request->localFile;
  g_seen.partner = std::string(request->partnerServer) + ":" + request->partnerApplication + ":" +
                   request->partnerDatabase;
  g_seen.other = otherFile;
  *count = 0;
  *messages = nullptr;
  return 0;
}

// The server's check gets this database's local file, the partner's names and the partner's
// local file; without both local files nothing is asked.
TEST_F(RegionMapOnStore, ValidationNamesBothLocalFiles) {
  TQorCube* brews = cube("ALPHA:Retail:Brews");
  TQorCube* target = cube("BETA:Sales:Target");
  std::unique_ptr<TQorRegionMap> map(TQorRegionMap::FactoryRegionMap(brews, target, TQOR_KIND_REPLICATED));
  tqorApi().QorPartitionValidateDefinition = RecordValidation;
  g_seen = SeenRequest();
  uint32_t count = 9;
  void* messages = nullptr;
  EXPECT_EQ(0, map->TargetRegion()->ValidateDefinition(map->SourceRegion(), 1, 2, &count, &messages));
  EXPECT_EQ(0u, g_seen.context) << "no local files yet";
  ASSERT_EQ(1, brews->GetRegionObject(nullptr, FALSE));
  ASSERT_EQ(1, target->GetRegionObject(nullptr, FALSE));
  ASSERT_EQ(1, map->TargetRegion()->ValidateDefinition(map->SourceRegion(), 1, 2, &count, &messages));
  EXPECT_EQ(target->GetContext(), g_seen.context);
  EXPECT_EQ(1, g_seen.type);
  EXPECT_EQ(2, g_seen.role);
  EXPECT_EQ(std::string(target->GetFileLink()), g_seen.local);
  EXPECT_EQ("ALPHA:Retail:Brews", g_seen.partner);
  EXPECT_EQ(std::string(brews->GetFileLink()), g_seen.other);
  brews->RemoveFileLink(10);
  target->RemoveFileLink(10);
}

// The activated partitions of a database become definitions from the server's list.
TEST_F(RegionMapOnStore, PartitionListGivesDefinitions) {
  TQorCube* target = cube("BETA:Sales:Target");
  CPtrList maps;
  ASSERT_EQ(1, target->GetPartitionList(&maps, PartitionListQuery{7, 3, 3}));
  ASSERT_EQ(1, maps.GetCount());
  TQorRegionMap* map = static_cast<TQorRegionMap*>(maps.GetHead());
  EXPECT_EQ(TQOR_KIND_REPLICATED, map->GetKind());
  EXPECT_EQ(1, map->IsFromServerList());
  EXPECT_EQ(cube("ALPHA:Retail:Brews"), map->GetRegionCube(1));
  EXPECT_EQ(target, map->GetRegionCube(0));
  EXPECT_EQ(1u, target->GetRefCount());
  delete map;
  EXPECT_EQ(0u, target->GetRefCount());
  // The side's own list.
  TQorRegion side(target);
  uint16_t count = 0;
  PartitionListEntry* entries = nullptr;
  ASSERT_EQ(1, side.FetchShRgnInfo(7, 2, &count, &entries));
  EXPECT_EQ(1, count);
  tqorApi().QorFree(g_hApiInstance, entries);
}

}  // namespace
