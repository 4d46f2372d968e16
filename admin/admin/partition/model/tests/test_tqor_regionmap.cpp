// The definition model: optional texts, sides and their counted databases, the factories,
// the deep copy and the definitions of a server's list entries.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "tqor_model_support.h"
#include "tqor_regionmap.h"

using tqormodel::Hooks;

namespace {

// Checks the objects that hold a partition definition, from one optional text up to a whole map
// built from a server's list entry. A map owns two sides, and a side can hold a counted reference
// on a database, so the tests follow pointers and counts through setting, moving, giving up and
// deleting. Tests that need databases get them from their own local Hooks object. The later tests
// build maps through the factories and compare kind, type, direction and databases with table
// rows.
TEST(TQorVoid, SetTextMakesBlankTextsVoidAndKeepsOthersExactly) {
  struct Row {
    const char* text;
    int isVoid;
    const char* got;
  } rows[] = {
      {"", 1, ""},
      {" \t\n", 1, ""},
      {" a ", 0, " a "},
      {"\r", 0, "\r"},  // only blanks, tabs and line feeds count as nothing
      {"TQorVoid", 1, ""},
      {"tqorvoid", 0, "tqorvoid"},  // the sentinel compares with case
  };
  for (const Row& row : rows) {
    TQorVoid v;
    v.SetText(row.text);
    // Starts as "x" so that the void rows prove GetText empties its argument even while it returns
    // 0.
    CString got("x");
    EXPECT_EQ(row.isVoid, v.IsVoid()) << row.text;
    EXPECT_EQ(row.isVoid ? 0 : 1, v.GetText(got)) << row.text;
    EXPECT_STREQ(row.got, got) << row.text;
  }
  TQorVoid empty;
  empty.SetVoid(0);  // an empty value, not void
  EXPECT_EQ(0, empty.IsVoid());
}

TEST(TQorMap, SidesAreOwnedAndGivenUp) {
  TQorVoid* target = new TQorVoid;
  target->SetText("t");
  TQorMap map(new TQorVoid, target);
  EXPECT_EQ(0, map.SetTarget(nullptr));
  // Setting the side already held must change nothing: deleting the old side before storing the
  // new one would leave the map with a dangling pointer.
  EXPECT_EQ(1, map.SetTarget(target));
  EXPECT_EQ(target, map.GetTarget());
  // After this call the caller owns the side, hence the unique_ptr. The map puts a void side in
  // its place, so GetTarget can still be dereferenced.
  std::unique_ptr<TQorVoid> old(map.GiveupTarget());
  EXPECT_EQ(target, old.get());
  EXPECT_TRUE(map.GetTarget()->IsVoid());
  EXPECT_EQ(0, map.IsComplete());
}

// The side's reference on its database: made, moved, given up and released.
TEST(TQorRegionMap, SidesCountTheirDatabases) {
  Hooks hooks;
  TQorCubeBase* a = hooks.AddDatabase("S", "A", "One");
  TQorCubeBase* b = hooks.AddDatabase("S", "A", "Two");
  TQorCubeBase* c = hooks.AddDatabase("S", "A", "Three");
  TQorRegionMap* map = TQorRegionMap::FactoryRegionMap(a, b, TQOR_KIND_TRANSPARENT);
  ASSERT_NE(nullptr, map);
  EXPECT_EQ(1u, a->GetRefCount());
  EXPECT_EQ(1u, b->GetRefCount());

  // The steps run in order on one map, so each row's counts build on the row before.
  // SetRegionCube, for example, takes a from 1 to 0 and c from 0 to 1, and b stays at 1.
  struct Step {
    const char* what;
    std::function<void()> run;
    uint32_t a, b, c;
  } steps[] = {
      {"SetCube null keeps the database", [&] { EXPECT_EQ(nullptr, map->SourceRegion()->SetCube(nullptr)); }, 1, 1, 0},
      {"SetCube with the same database", [&] { EXPECT_EQ(a, map->SourceRegion()->SetCube(a)); }, 1, 1, 0},
      {"SetRegionCube moves the source", [&] { map->SetRegionCube(c, 1); }, 0, 1, 1},
      {"GiveupTarget hands the side over with its reference",
       [&] {
         // The side dies at the end of this lambda. Its reference therefore still counts as 1 in
         // the check inside, and b is down to 0 when the loop compares.
         std::unique_ptr<TQorVoid> side(map->GiveupTarget());
         ASSERT_NE(nullptr, side);
         EXPECT_EQ(1u, b->GetRefCount());
         EXPECT_EQ(nullptr, map->TargetRegion()->GetDatabase());
         EXPECT_TRUE(map->TargetRegion()->IsVoid());
         CString user, password;
         EXPECT_EQ(0, map->TargetRegion()->GetLogin(user, password));
       },
       0, 0, 1},
      {"deleting the map releases the rest", [&] { delete map; }, 0, 0, 0},
  };
  for (const Step& step : steps) {
    step.run();
    EXPECT_EQ(step.a, a->GetRefCount()) << step.what;
    EXPECT_EQ(step.b, b->GetRefCount()) << step.what;
    EXPECT_EQ(step.c, c->GetRefCount()) << step.what;
  }
}

TEST(TQorRegion, LoginNeedsAUser) {
  TQorRegion side;
  // A password without a user is refused as a whole, so the GetLogin below still finds no login.
  EXPECT_EQ(0, side.SetLogin("", "secret"));
  CString user, password;
  EXPECT_EQ(0, side.GetLogin(user, password));
  EXPECT_EQ(1, side.SetLogin("ann", "pw"));
  EXPECT_EQ(1, side.GetLogin(user, password));
  EXPECT_STREQ("pw", password);
}

TEST(TQorRegionMap, FactoryKindsAndTypes) {
  Hooks hooks;
  // Kinds and partition types are separate numberings: kind 1 has type 4, kind 2 type 1 and kind 3
  // type 2. That is why 4 is refused as a kind further down.
  struct Row {
    int kind;
    uint16_t type;
  } rows[] = {{1, 4}, {2, 1}, {3, 2}};
  for (const Row& row : rows) {
    std::unique_ptr<TQorRegionMap> map(TQorRegionMap::FactoryRegionMap(nullptr, nullptr, row.kind));
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(row.kind, map->GetKind());
    EXPECT_EQ(row.type, map->GetPartitionType());
    EXPECT_EQ(1, map->GetOutlineDirection());
  }
  // A partition type where a kind belongs gives nothing, and says nothing.
  EXPECT_EQ(nullptr, TQorRegionMap::FactoryRegionMap(nullptr, nullptr, 4));
  EXPECT_EQ(nullptr, TQorRegionMap::FactoryRegionMap(nullptr, nullptr, 0));
  EXPECT_TRUE(hooks.codes.empty());
}

TEST(TQorRegionMap, CopyToAnotherKindKeepsTheDefinitionAndTakesTheKindsDefaults) {
  Hooks hooks;
  TQorCubeBase* a = hooks.AddDatabase("S", "A", "One");
  TQorCubeBase* b = hooks.AddDatabase("S", "A", "Two");
  TQorReplicatedMap model(a, b);
  tqormodel::FillMap(&model);
  // Both flags get the opposite of what the kind 2 copy is expected to hold, so a copy that merely
  // took over the model's values would fail.
  model.targetUpdatable = 1;
  model.replicationFlag = 0;
  for (int kind : {1, 2, 3}) {
    std::unique_ptr<TQorRegionMap> copy(TQorRegionMap::FactoryRegionMap(&model, b, a, kind));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(tqormodel::Describe(model), tqormodel::Describe(*copy)) << kind;
    EXPECT_EQ(b, copy->GetRegionCube(1)) << "the databases are the new ones";
    if (kind == 2) {
      const TQorReplicatedMap* r = static_cast<const TQorReplicatedMap*>(copy.get());
      EXPECT_EQ(0u, r->targetUpdatable);
      EXPECT_EQ(1u, r->replicationFlag);
    }
  }
}

TEST(TQorRegionMap, CreateFromListEntry) {
  struct Row {
    const char* what;
    uint16_t type, dataRole, outlineRole;
    const char* partner;
    int kind;  // 0: no object
    bool listedIsSource;
    uint16_t direction;
  } rows[] = {
      {"source, outline with the data", 1, 1, 1, "Two", 2, true, 1},
      {"target, outline against the data", 4, 2, 1, "Two", 1, false, 2},
      {"linked target", 2, 2, 2, "Two", 3, false, 1},
      {"role 3", 4, 3, 3, "Two", 0, true, 0},
      {"type 3", 3, 1, 1, "Two", 0, true, 0},
      {"unknown partner", 4, 1, 1, "Nowhere", 0, true, 0},
  };
  for (const Row& row : rows) {
    Hooks hooks;
    TQorCubeBase* listed = hooks.AddDatabase("S", "A", "One");
    TQorCubeBase* partner = hooks.AddDatabase("S", "A", "Two");
    PartitionListEntry entry;
    memset(&entry, 0, sizeof entry);
    entry.partitionType = row.type;
    entry.dataRole = row.dataRole;
    entry.outlineRole = row.outlineRole;
    // Server and application are given in lower case although the database was added under "S" and
    // "A", so the partner lookup must ignore case in these two names.
    strcpy(entry.partnerServer, "s");
    strcpy(entry.partnerApplication, "a");
    strcpy(entry.partnerDatabase, row.partner);
    std::unique_ptr<TQorRegionMap> map(TQorRegionMap::CreateFromListEntry(listed, &entry));
    if (!row.kind) {
      EXPECT_EQ(nullptr, map) << row.what;
      continue;
    }
    ASSERT_NE(nullptr, map) << row.what;
    EXPECT_EQ(row.kind, map->GetKind()) << row.what;
    EXPECT_EQ(row.listedIsSource ? listed : partner, map->GetRegionCube(1)) << row.what;
    EXPECT_EQ(row.listedIsSource ? partner : listed, map->GetRegionCube(0)) << row.what;
    // The direction is 1 when both roles agree and 2 when they differ. In the second row dataRole
    // 2 makes the listed database the target, and outlineRole 1 differs from it, which gives 2.
    EXPECT_EQ(row.direction, map->GetOutlineDirection()) << row.what;
  }
}

TEST(TQorRegionMap, PasswordsToTypeAgain) {
  TQorLinkedMap map;
  EXPECT_EQ(0, map.NeedsPasswords());
  map.SourceRegion()->SetLogin("ann", "pw");
  map.TargetRegion()->SetLogin("bob", "");
  EXPECT_EQ(1, map.NeedsPasswords());
  // With both sides complete, the next 1 can come only from the link user that has no password.
  map.TargetRegion()->SetLogin("bob", "x");
  map.linkUser = "link";
  EXPECT_EQ(1, map.NeedsPasswords());
  map.linkPassword = "y";
  EXPECT_EQ(0, map.NeedsPasswords());
}

}  // namespace
