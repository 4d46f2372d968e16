// A definition to records and back: the three kinds, records that already hold data,
// differing area counts, the roles of the outline direction, failed allocations at every
// point of an exchange, and the checks of a client file's context.
#include <gtest/gtest.h>

#include <memory>

#include "tqor_model_support.h"
#include "tqor_regionmap.h"

using tqormodel::Describe;
using tqormodel::FillMap;
using tqormodel::Hooks;
using tqormodel::Read;
using tqormodel::Rec;

namespace {

struct Pair {
  PartitionDefRecord source, target;
  Pair() {
    memset(&source, 0, sizeof source);
    memset(&target, 0, sizeof target);
  }
  void Free() {
    DdbRegionFree(&source);
    DdbRegionFree(&target);
  }
};

std::unique_ptr<TQorRegionMap> filled(Hooks& hooks, int kind) {
  TQorCubeBase* a = hooks.AddDatabase("ALPHA", "Retail", "Brews");
  TQorCubeBase* b = hooks.AddDatabase("BETA", "Sales", "Target");
  std::unique_ptr<TQorRegionMap> map(TQorRegionMap::FactoryRegionMap(a, b, kind));
  FillMap(map.get());
  if (kind == TQOR_KIND_REPLICATED) static_cast<TQorReplicatedMap*>(map.get())->targetUpdatable = 1;
  if (kind == TQOR_KIND_LINKED) {
    static_cast<TQorLinkedMap*>(map.get())->linkUser = "linker";
    static_cast<TQorLinkedMap*>(map.get())->linkPassword = "link-pw";
  }
  return map;
}

TEST(TQorExchange, RecordsOfEachKindLoadBackToTheSameDefinition) {
  for (int kind : {1, 2, 3}) {
    Hooks hooks;
    std::unique_ptr<TQorRegionMap> map = filled(hooks, kind);
    Pair p;
    DdbRegionInit(&p.source, map->GetRegionCube(0), map->GetPartitionType(), 1);
    DdbRegionInit(&p.target, map->GetRegionCube(1), map->GetPartitionType(), 0);
    p.source.replicationFlag = 0;  // the exchange never writes it
    ASSERT_EQ(1, map->DoDataExchange(&p.source, &p.target)) << kind;

    const Rec s = Read(p.source), t = Read(p.target);
    EXPECT_EQ("BETA", s.server) << "the source side's record names the target";
    EXPECT_EQ("tgt-user", s.user) << "and the login that reaches it";
    EXPECT_EQ("ALPHA", t.server);
    EXPECT_EQ("src-pw", t.password);
    EXPECT_TRUE(s.hasNote && s.note == "source note");
    EXPECT_FALSE(t.hasNote) << "a void note is no description";
    EXPECT_EQ((std::vector<std::string>{"@IDESC(East)", "West"}), s.areas);
    EXPECT_EQ((std::vector<std::string>{"@IDESC(\x93\x8c)", ""}), t.areas);
    EXPECT_EQ(s.maps, t.maps);
    EXPECT_EQ(s.areaMaps, t.areaMaps);
    EXPECT_EQ(2, s.outlineRole) << "direction 2: the target sends outline changes";
    EXPECT_EQ(1, t.outlineRole);
    EXPECT_EQ(0, s.replicationFlag);
    EXPECT_EQ(kind == 2 ? 1 : 0, s.targetUpdatable);
    EXPECT_EQ(kind == 3 ? "link-pw" : "", t.linkPassword);

    std::unique_ptr<TQorRegionMap> back(TQorRegionMap::FactoryRegionMap(nullptr, nullptr, kind));
    ASSERT_EQ(1, back->LoadFromRecords(&p.source, &p.target));
    EXPECT_EQ(Describe(*map), Describe(*back)) << kind;
    if (kind == 2) {
      EXPECT_EQ(1u, static_cast<TQorReplicatedMap*>(back.get())->targetUpdatable);
      EXPECT_EQ(0u, static_cast<TQorReplicatedMap*>(back.get())->replicationFlag);
    }
    if (kind == 3) {
      EXPECT_STREQ("linker", static_cast<TQorLinkedMap*>(back.get())->linkUser);
    }
    p.Free();
    back.reset();
    map.reset();
    EXPECT_TRUE(hooks.live.empty()) << kind;
  }
}

// Records that hold another definition (more areas, other mappings) are exchanged into
// three times over: the old blocks go, and the last exchange is what the records hold.
TEST(TQorExchange, RepeatedExchangeIntoRecordsThatHoldData) {
  Hooks hooks;
  Pair p;
  Rec old;
  old.areas = {"1", "2", "3"};
  old.hasNote = true;
  old.note = "old";
  old.maps = {{"x", "y"}, {"z", "w"}, {"u", "v"}};
  old.hasAreaMaps = true;
  old.areaMaps = {{{"p", "q"}}, {}, {{"r", "s"}, {"t", "u"}}};
  old.retainedState = 9;
  old.outlineState = 5;
  tqormodel::Fill(&p.source, old);
  tqormodel::Fill(&p.target, old);
  std::unique_ptr<TQorRegionMap> map = filled(hooks, TQOR_KIND_TRANSPARENT);
  Rec first;
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(1, map->DoDataExchange(&p.source, &p.target)) << round;
    if (round == 0) first = Read(p.source);
    EXPECT_EQ(first, Read(p.source)) << round;
  }
  EXPECT_EQ(2u, first.areas.size());
  EXPECT_EQ(9u, first.retainedState) << "states are not the exchange's";
  EXPECT_EQ(5u, first.outlineState);
  // Emptied lists give empty records.
  map->DeleteMemberMaps(map->GetMemberMapList());
  for (POSITION pos = map->GetAreaList().GetHeadPosition(); pos;)
    delete static_cast<TQorSliceMap*>(map->GetAreaList().GetNext(pos));
  map->GetAreaList().RemoveAll();
  map->SourceRegion()->SetText(" ");
  ASSERT_EQ(1, map->DoDataExchange(&p.source, &p.target));
  for (const PartitionDefRecord* r : {&p.source, &p.target}) {
    EXPECT_EQ(0, tqormodel::Val(r->shape.areaCount));
    EXPECT_EQ(nullptr, tqormodel::Val(r->shape.areas));
    EXPECT_EQ(nullptr, tqormodel::Val(r->areaMemberMaps));
    EXPECT_EQ(0u, tqormodel::Val(r->memberMaps.count));
    EXPECT_EQ(nullptr, tqormodel::Val(r->memberMaps.sourceNames));
    EXPECT_EQ(nullptr, tqormodel::Val(r->description));
  }
  p.Free();
  map.reset();
  EXPECT_TRUE(hooks.live.empty());
}

TEST(TQorExchange, LoadWithDifferingAreaCountsChangesNothing) {
  Hooks hooks;
  std::unique_ptr<TQorRegionMap> map = filled(hooks, TQOR_KIND_REPLICATED);
  const std::string before = Describe(*map);
  Pair p;
  Rec s, t;
  s.areas = {"a", "b"};
  t.areas = {"a"};
  t.targetUpdatable = 1;
  tqormodel::Fill(&p.source, s);
  tqormodel::Fill(&p.target, t);
  EXPECT_EQ(0, map->LoadFromRecords(&p.source, &p.target));
  EXPECT_EQ(before, Describe(*map));
  EXPECT_EQ(1u, static_cast<TQorReplicatedMap*>(map.get())->targetUpdatable) << "kind fields untouched too";
  p.Free();
}

// The target side's area mappings win; null elements read as empty texts.
TEST(TQorExchange, LoadTakesTheTargetsAreaMappingsAndToleratesNullElements) {
  Hooks hooks;
  Pair p;
  Rec s, t;
  s.areas = t.areas = {"a", "b"};
  s.hasAreaMaps = true;
  s.areaMaps = {{{"from", "source"}}, {}};
  t.hasAreaMaps = true;
  t.areaMaps = {{}, {{"from", "target"}}};
  t.maps = {{"m", "n"}};
  tqormodel::Fill(&p.source, s);
  tqormodel::Fill(&p.target, t);
  tqorRelease(p.source.shape.areas[1]);
  p.source.shape.areas[1] = nullptr;
  tqorRelease(p.target.memberMaps.sourceNames[0]);
  p.target.memberMaps.sourceNames[0] = nullptr;
  TQorTransparentMap map;
  ASSERT_EQ(1, map.LoadFromRecords(&p.source, &p.target));
  EXPECT_EQ("area a|a() area |b(from>target;) map >n side / void side / void direction 2", Describe(map));
  p.Free();
}

// Each allocation of an exchange fails in turn: the exchange fails, the records stay
// freeable (counts agree with arrays), and nothing leaks.
TEST(TQorExchange, AFailedAllocationFailsTheExchange) {
  bool succeeded = false;
  for (long failAt = 0; !succeeded && failAt < 100; ++failAt) {
    Hooks hooks;
    std::unique_ptr<TQorRegionMap> map = filled(hooks, TQOR_KIND_LINKED);
    Pair p;
    Rec old;
    old.areas = {"1"};
    old.hasAreaMaps = true;
    old.areaMaps = {{{"p", "q"}}};
    tqormodel::Fill(&p.source, old);
    tqormodel::Fill(&p.target, old);
    hooks.failAt = hooks.made + failAt;
    succeeded = map->DoDataExchange(&p.source, &p.target) == 1;
    if (!succeeded) {
      EXPECT_EQ(std::vector<int>{3}, hooks.codes) << failAt;
    }
    p.Free();
    EXPECT_TRUE(hooks.live.empty()) << failAt;
  }
  EXPECT_TRUE(succeeded);
}

PartitionDefContext* clientContext(Hooks& hooks, const char* owner, const std::vector<Rec>& records) {
  (void)hooks;
  PartitionDefContext* ctx = new PartitionDefContext;
  tqormodel::FillContext(ctx, records);
  tqorCopyField(ctx->ownerServer, sizeof ctx->ownerServer, owner);
  tqorCopyField(ctx->ownerApplication, sizeof ctx->ownerApplication, owner);
  tqorCopyField(ctx->ownerDatabase, sizeof ctx->ownerDatabase, owner);
  return ctx;
}

TEST(TQorExchange, ClientContextsThatDefineNoPartitionAreRefused) {
  Rec source, target;
  source.type = target.type = 1;
  source.server = "BETA";
  source.application = "Sales";
  source.database = "Target";
  target.server = "ALPHA";
  target.application = "Retail";
  target.database = "Brews";
  source.areas = target.areas = {"a"};
  Rec oneArea = target, unknown = source;
  oneArea.areas = {"a", "b"};
  unknown.type = 3;
  struct Row {
    const char* what;
    const char* owner;
    std::vector<Rec> records;
    int code;
  } rows[] = {
      {"a client file", "_client_", {source, target}, 0},
      {"owner in other case", "_CLIENT_", {source, target}, 33},
      {"a database's own file", "ALPHA", {source, target}, 33},
      {"one record", "_client_", {source}, 33},
      {"three records", "_client_", {source, target, target}, 33},
      {"no records", "_client_", {}, 33},
      {"unknown type", "_client_", {unknown, target}, 33},
      {"area counts differ", "_client_", {source, oneArea}, 33},
  };
  for (const Row& row : rows) {
    Hooks hooks;
    TQorCubeBase* alpha = hooks.AddDatabase("ALPHA", "Retail", "Brews");
    TQorCubeBase* beta = hooks.AddDatabase("BETA", "Sales", "Target");
    PartitionDefContext* ctx = clientContext(hooks, row.owner, row.records);
    int code = -1;
    std::unique_ptr<TQorRegionMap> map(TQorRegionMap::CreateFromContext(ctx, "_client_", &code));
    EXPECT_EQ(row.code, code) << row.what;
    EXPECT_EQ(row.code == 0, map != nullptr) << row.what;
    if (map) {
      EXPECT_EQ(TQOR_KIND_REPLICATED, map->GetKind()) << row.what;
      EXPECT_EQ(alpha, map->GetRegionCube(1)) << "the source is the target-side record's partner";
      EXPECT_EQ(beta, map->GetRegionCube(0));
    }
    map.reset();
    tqormodel::FreeContext(ctx);
    delete ctx;
    EXPECT_TRUE(hooks.live.empty()) << row.what;
  }
}

}  // namespace
