// The definition cache's records: finding and adding by partner, type and role, deleting and
// retargeting over caches of 0, 1 and many records, deep copies, and failed allocations at
// every point leaving the cache as it was, with no block left over.
#include <gtest/gtest.h>

#include "tqor_model_support.h"
#include "tqor_regionmap.h"

using tqormodel::FillContext;
using tqormodel::FreeContext;
using tqormodel::Hooks;
using tqormodel::ReadContext;
using tqormodel::Rec;

namespace {

// Fills each kind of content a record can own, so that copies, frees and comparisons have
// something to lose. Both roles get the same value. The area mappings have one entry per area, the
// first with a pair and the second empty, to cover both forms.
Rec record(const char* server, const char* app, const char* db, uint16_t type, uint16_t role) {
  Rec r;
  r.server = server;
  r.application = app;
  r.database = db;
  r.type = type;
  r.dataRole = r.outlineRole = role;
  r.user = "admin";
  r.password = "pw";
  r.hasNote = true;
  r.note = std::string("note of ") + db;
  r.areas = {"@IDESC(East)", "@IDESC(West)"};
  r.maps = {{"Jan", "January"}, {"Feb", "February"}};
  r.hasAreaMaps = true;
  r.areaMaps = {{{"a", "b"}}, {}};
  r.retainedState = 7;
  return r;
}

// Three records of a database's file: two partners, two types, both roles.
std::vector<Rec> three() {
  // Records 0 and 2 differ only in their role. A search that left out the role would stop at
  // record 0 and fail the cases that expect 2.
  return {record("ALPHA", "Retail", "Brews", 4, 1), record("BETA", "Sales", "Target", 1, 2),
          record("ALPHA", "Retail", "Brews", 4, 2)};
}

TEST(TQorCache, GetRegionFindsByPartnerTypeAndRoleAndAddsOtherwise) {
  struct Row {
    const char* what;
    const char* server;
    const char* app;
    const char* db;
    uint16_t type;
    // A value of 1 stands for role 1 in the record, and 0 stands for role 2.
    int partnerIsTarget;
    // The cache starts with three records, so an added one is expected at index 3.
    int index;  // of the record handed out
    int added;
  } rows[] = {
      {"partner is the target: dataRole 1", "ALPHA", "Retail", "Brews", 4, 1, 0, 0},
      {"names compare without case", "alpha", "RETAIL", "brews", 4, 1, 0, 0},
      {"the other role is another record", "ALPHA", "Retail", "Brews", 4, 0, 2, 0},
      {"type and role", "BETA", "Sales", "Target", 1, 0, 1, 0},
      {"another type is added", "BETA", "Sales", "Target", 4, 0, 3, 1},
      {"another role is added", "BETA", "Sales", "Target", 1, 1, 3, 1},
      {"an unknown partner is added", "GAMMA", "X", "Y", 2, 1, 3, 1},
  };
  for (const Row& row : rows) {
    Hooks hooks;
    TQorCubeBase cube(1, "HOME", "App", "Db");
    TQorCubeBase partner(1, row.server, row.app, row.db);
    PartitionDefContext ctx;
    FillContext(&ctx, three());
    cube.SetDefCtx(&ctx);
    PartitionDefRecord* found = nullptr;
    int added = -1;
    ASSERT_EQ(1, cube.GetRegion(&partner, row.type, &found, row.partnerIsTarget, &added)) << row.what;
    EXPECT_EQ(row.added, added) << row.what;
    // The address is formed after the call because adding a record may replace the array. Pointers
    // into the array taken before such a call must not be used afterwards.
    EXPECT_EQ(&ctx.records[row.index], found) << row.what;
    if (row.added) {
      const Rec fresh = tqormodel::Read(*found);
      EXPECT_EQ(row.server, fresh.server) << row.what;
      EXPECT_EQ(row.partnerIsTarget ? 1 : 2, fresh.dataRole) << row.what;
      EXPECT_EQ(fresh.dataRole, fresh.outlineRole) << row.what;
      // A new record starts with the replication flag set to 1 and otherwise without areas,
      // mappings or note, and both of its roles agree.
      EXPECT_EQ(1, fresh.replicationFlag) << row.what;
      EXPECT_TRUE(fresh.areas.empty() && fresh.maps.empty() && !fresh.hasNote) << row.what;
      // The records before it kept their content at their places.
      std::vector<Rec> now = ReadContext(ctx);
      // Dropping the new record leaves the three old ones, which must match in content and order.
      now.pop_back();
      EXPECT_EQ(three(), now) << row.what;
    }
    FreeContext(&ctx);
    // The context is destroyed before the cube, as it was declared later, so the cube has to let
    // go of it first.
    cube.SetDefCtx(nullptr);
    // Blocks still listed here were allocated through the hooks and not freed, so this check finds
    // leaks in the call as well as in the added record.
    EXPECT_TRUE(hooks.live.empty()) << row.what;
  }
}

TEST(TQorCache, GetRegionWithoutCacheFails) {
  Hooks hooks;
  TQorCubeBase cube(1, "HOME", "App", "Db"), partner(1, "A", "B", "C");
  PartitionDefRecord* found = nullptr;
  int added = -1;
  // Without a cache the call fails and still writes its output: the -1 set above becomes 0.
  EXPECT_EQ(0, cube.GetRegion(&partner, 4, &found, 1, &added));
  EXPECT_EQ(0, added);
}

// The operations over caches of 0, 1 and 3 records.
TEST(TQorCache, AddDeleteAndReplaceOverCachesOfZeroOneAndMany) {
  enum Op { ADD, DELETE, REPLACE };
  struct Row {
    const char* what;
    size_t initial;  // the first n records of three()
    Op op;
    const char* server;
    uint16_t type;
    int partnerIsTarget;  // role 1 when set
    int result;
    // Numbers refer to the list before the operation. Deleting the middle of three leaves {0, 2},
    // which also shows that the last record moved up unchanged.
    std::vector<int> kept;  // indices of the initial records that stay, in order
    bool appended;
  } rows[] = {
      {"add to an empty cache", 0, ADD, "NEW", 4, 1, 1, {}, true},
      {"add to one", 1, ADD, "NEW", 4, 1, 1, {0}, true},
      {"add to many", 3, ADD, "NEW", 4, 1, 1, {0, 1, 2}, true},
      {"delete from an empty cache", 0, DELETE, "ALPHA", 4, 1, 1, {}, false},
      {"delete the only record", 1, DELETE, "ALPHA", 4, 1, 1, {}, false},
      {"delete a record that is not there", 1, DELETE, "ALPHA", 4, 0, 1, {0}, false},
      {"delete the middle record", 3, DELETE, "BETA", 1, 0, 1, {0, 2}, false},
      {"delete by role", 3, DELETE, "ALPHA", 4, 0, 1, {0, 1}, false},
      {"replace in an empty cache", 0, REPLACE, "ALPHA", 4, 1, 0, {}, false},
      {"replace the only record", 1, REPLACE, "ALPHA", 4, 1, 1, {0}, false},
      {"replace a record that is not there", 3, REPLACE, "GAMMA", 4, 1, 0, {0, 1, 2}, false},
      {"replace of one of many", 3, REPLACE, "BETA", 1, 0, 1, {0, 1, 2}, false},
  };
  for (const Row& row : rows) {
    Hooks hooks;
    std::vector<Rec> initial = three();
    initial.resize(row.initial);
    TQorCubeBase cube(1, "HOME", "App", "Db");
    // The names follow three(): a server starting with "B" gets the names of the BETA record, the
    // others those of ALPHA. "NEW" and "GAMMA" thus differ from ALPHA by the server alone, so the
    // comparison has to look at it.
    TQorCubeBase* partner = hooks.AddDatabase(row.server, row.server[0] == 'B' ? "Sales" : "Retail",
                                              row.server[0] == 'B' ? "Target" : "Brews");
    PartitionDefContext ctx;
    FillContext(&ctx, initial);
    cube.SetDefCtx(&ctx);
    int result = -1;
    std::vector<Rec> expected;
    for (int i : row.kept) expected.push_back(initial[i]);
    if (row.op == ADD) {
      PartitionDefRecord* added = nullptr;
      result = cube.DdbRegionAdd(partner, row.type, &added, row.partnerIsTarget);
      // A new record goes to the end, and the pointer handed out must lie in the current array.
      EXPECT_EQ(&ctx.records[ctx.recordCount - 1], added) << row.what;
    } else if (row.op == DELETE) {
      // The same database stands on both sides of the mapping, so the partner is the same
      // whichever side is read and only partnerIsTarget chooses the role.
      TQorRegionMap* map = TQorRegionMap::FactoryRegionMap(partner, partner, tqorKindOfType(row.type));
      ASSERT_NE(nullptr, map);
      result = cube.DeleteRegionData(map, row.partnerIsTarget);
      delete map;
    } else {
      const uint16_t role = static_cast<uint16_t>(row.partnerIsTarget ? 1 : 2);
      result = cube.ReplaceRegionPartner(partner->GetServerName(), partner->GetApplicationName(),
                                         partner->GetDatabaseName(), "MOVED", "App2", "Db2", row.type, role);
      // The expected records change only when the call reports success. After a refusal the
      // comparison below therefore demands the untouched originals.
      for (Rec& r : expected)
        if (result && r.server == row.server && r.type == row.type && r.dataRole == role) {
          r.server = "MOVED";
          r.application = "App2";
          r.database = "Db2";
        }
    }
    // Deleting a record that is not there counts as done and returns 1, while replacing one
    // returns 0.
    EXPECT_EQ(row.result, result) << row.what;
    std::vector<Rec> now = ReadContext(ctx);
    if (row.appended) {
      ASSERT_FALSE(now.empty()) << row.what;
      EXPECT_EQ("NEW", now.back().server) << row.what;
      now.pop_back();
    }
    EXPECT_EQ(expected, now) << row.what;
    if (now.empty() && !row.appended) {
      // Once the last record is gone the array itself must be given up and its pointer cleared,
      // not just the count set to 0.
      EXPECT_EQ(nullptr, tqormodel::Val(ctx.records)) << row.what;
    }
    FreeContext(&ctx);
    cube.SetDefCtx(nullptr);
    EXPECT_TRUE(hooks.live.empty()) << row.what;
  }
}

TEST(TQorCache, ReplaceRefusesAPartnerTheCacheHoldsAlready) {
  Hooks hooks;
  TQorCubeBase cube(1, "HOME", "App", "Db");
  PartitionDefContext ctx;
  std::vector<Rec> records = three();
  // Has the type and role of the first record, so moving ALPHA to these names would leave two
  // records with the same key.
  records.push_back(record("GAMMA", "Retail", "Brews", 4, 1));
  FillContext(&ctx, records);
  cube.SetDefCtx(&ctx);
  // The new names are given in another case and must still be found equal to the GAMMA record. A
  // comparison by exact letters would let the duplicate in.
  EXPECT_EQ(0, cube.ReplaceRegionPartner("ALPHA", "Retail", "Brews", "gamma", "RETAIL", "brews", 4, 1));
  EXPECT_EQ(records, ReadContext(ctx));
  FreeContext(&ctx);
}

// Every allocation of an add, a delete and a deep copy fails in turn: the cache (or the
// copy's destination) stays as it was and nothing leaks.
TEST(TQorCache, FailedAllocationsLeaveTheRecordsWhole) {
  // The values stand for add, delete and deep copy, in that order.
  for (int op = 0; op < 3; ++op) {
    bool succeeded = false;
    // The failing point moves one allocation further on each round until the operation gets
    // through, so each allocation it needs has failed once by then. The limit of 200 only stops an
    // operation that never succeeds, which the check after the loop reports.
    for (long failAt = 0; !succeeded && failAt < 200; ++failAt) {
      Hooks hooks;
      TQorCubeBase cube(1, "HOME", "App", "Db");
      TQorCubeBase* partner = hooks.AddDatabase("BETA", "Sales", "Target");
      PartitionDefContext ctx;
      FillContext(&ctx, three());
      cube.SetDefCtx(&ctx);
      // The setup has already made allocations, so the failing point is counted from here: with
      // failAt at 0, the next allocation fails.
      hooks.failAt = hooks.made + failAt;
      int result = 0;
      PartitionDefRecord copy;
      if (op == 0) {
        PartitionDefRecord* added = nullptr;
        result = cube.DdbRegionAdd(partner, 4, &added, 1);
      } else if (op == 1) {
        TQorRegionMap* map = TQorRegionMap::FactoryRegionMap(partner, partner, TQOR_KIND_REPLICATED);
        // Set a second time because making the mapping may have used allocations as well. From
        // here the count covers the delete alone. If the mapping could not be made, the round
        // counts as a failure.
        hooks.failAt = hooks.made + failAt;
        result = map ? cube.DeleteRegionData(map, 0) : 0;
        delete map;
      } else {
        result = DdbRegionDup(&copy, &ctx.records[0]);
        if (result) {
          EXPECT_EQ(tqormodel::Read(ctx.records[0]), tqormodel::Read(copy));
          DdbRegionFree(&copy);
        } else {
          // A failed copy must not leave pointers to blocks it has already freed, so the
          // destination has to come back with null pointers that can be freed or reused.
          EXPECT_EQ(nullptr, tqormodel::Val(copy.description));
          EXPECT_EQ(nullptr, tqormodel::Val(copy.shape.areas));
          EXPECT_EQ(nullptr, tqormodel::Val(copy.memberMaps.sourceNames));
          EXPECT_EQ(nullptr, tqormodel::Val(copy.areaMemberMaps));
        }
      }
      succeeded = result != 0;
      if (!succeeded) {
        // Only failed rounds are compared, since an add or delete that succeeds is meant to change
        // the records. A failure must also have reported an error code.
        EXPECT_EQ(three(), ReadContext(ctx)) << "op " << op << " failing allocation " << failAt;
        EXPECT_FALSE(hooks.codes.empty()) << "op " << op << " failing allocation " << failAt;
      }
      FreeContext(&ctx);
      cube.SetDefCtx(nullptr);
      EXPECT_TRUE(hooks.live.empty()) << "op " << op << " failing allocation " << failAt;
    }
    EXPECT_TRUE(succeeded) << "op " << op;
  }
}

// Null elements under counts (what a failed exchange leaves) copy and free without harm.
TEST(TQorCache, NullElementsAreTolerated) {
  Hooks hooks;
  PartitionDefRecord r;
  tqormodel::Fill(&r, record("A", "B", "C", 4, 1));
  // The element is released before its pointer is cleared. Otherwise the block would stay in the
  // live list and fail the last check of this test.
  tqorRelease(r.shape.areas[1]);
  r.shape.areas[1] = nullptr;
  tqorRelease(r.memberMaps.targetNames[0]);
  r.memberMaps.targetNames[0] = nullptr;
  // A count without its array.
  r.areaMemberMaps[1].count = 3;
  PartitionDefRecord copy;
  // The copy succeeds and carries the null elements over at their places. The entry with a count
  // of 3 has no array, so the count alone must not lead the copy or the free into reading
  // elements.
  ASSERT_EQ(1, DdbRegionDup(&copy, &r));
  EXPECT_EQ(nullptr, tqormodel::Val(copy.shape.areas[1]));
  EXPECT_EQ(nullptr, tqormodel::Val(copy.memberMaps.targetNames[0]));
  DdbRegionFree(&copy);
  DdbRegionFree(&r);
  EXPECT_TRUE(hooks.live.empty());
}

// Names go into their fields cut at a character boundary, never inside a double-byte one.
TEST(TQorCache, PartnerNamesAreCutAtCharacterBoundaries) {
  struct Row {
    // Seven letters and a two-byte character make 9 bytes, one too many, so the cut falls at 7.
    // Cutting at 8 would keep the lead byte 0x82 without its trail byte. Six letters and the same
    // character make exactly 8 and stay whole.
    std::string database;
    std::string stored;
  } rows[] = {
      {"Brews", "Brews"},
      {"12345678", "12345678"},
      {"123456789", "12345678"},
      {"1234567\x82\xa0", "1234567"},        // the double-byte character would end past 8 bytes
      {"123456\x82\xa0xyz", "123456\x82\xa0"},  // it fits whole
  };
  for (const Row& row : rows) {
    Hooks hooks;
    TQorCubeBase partner(1, "S", "A", row.database.c_str());
    PartitionDefRecord r;
    DdbRegionInit(&r, &partner, 4, 1);
    EXPECT_EQ(row.stored, tqormodel::Field(r.partnerDatabase, sizeof r.partnerDatabase)) << row.database;
  }
}

}  // namespace
