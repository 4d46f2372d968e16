// A definition to records and back: the three kinds, records that already hold data,
// differing area counts, the roles of the outline direction, failed allocations at every
// point of an exchange, the checks of a client file's context, and a client file read and
// saved again.
#include <gtest/gtest.h>

#include <memory>

#include "tqor_file_support.h"
#include "tqor_model_support.h"
#include "tqor_regionmap.h"

using tqormodel::ClearCipher;
using tqormodel::Describe;
using tqormodel::FillMap;
using tqormodel::Hooks;
using tqormodel::ModelBlocks;
using tqormodel::Read;
using tqormodel::Rec;

namespace {

// The pair does not free its records when it goes out of scope. A test calls Free itself, before
// it checks that no block is left.
struct Pair {
  PartitionDefRecord source, target;
  // Zeroed records have null pointers and zero counts, so a record can be filled or exchanged into
  // without leftovers being taken for blocks to release.
  Pair() {
    memset(&source, 0, sizeof source);
    memset(&target, 0, sizeof target);
  }
  void Free() {
    DdbRegionFree(&source);
    DdbRegionFree(&target);
  }
};

// The databases belong to the hooks, so the callers declare Hooks before the map, which is then
// destroyed first.
std::unique_ptr<TQorRegionMap> filled(Hooks& hooks, int kind) {
  TQorCubeBase* a = hooks.AddDatabase("ALPHA", "Retail", "Brews");
  TQorCubeBase* b = hooks.AddDatabase("BETA", "Sales", "Target");
  std::unique_ptr<TQorRegionMap> map(TQorRegionMap::FactoryRegionMap(a, b, kind));
  FillMap(map.get());
  // The casts rely on the factory having built the class that matches the kind; FillMap sets what
  // the kinds share, and these lines add the fields of one kind.
  if (kind == TQOR_KIND_REPLICATED) static_cast<TQorReplicatedMap*>(map.get())->targetUpdatable = 1;
  if (kind == TQOR_KIND_LINKED) {
    static_cast<TQorLinkedMap*>(map.get())->linkUser = "linker";
    static_cast<TQorLinkedMap*>(map.get())->linkPassword = "link-pw";
  }
  return map;
}

TEST(TQorExchange, RecordsOfEachKindLoadBackToTheSameDefinition) {
  // Kind 2 is the replicated map and kind 3 the linked one; kind 1 has neither one's extra fields.
  for (int kind : {1, 2, 3}) {
    Hooks hooks;
    std::unique_ptr<TQorRegionMap> map = filled(hooks, kind);
    Pair p;
    DdbRegionInit(&p.source, map->GetRegionCube(0), map->GetPartitionType(), 1);
    DdbRegionInit(&p.target, map->GetRegionCube(1), map->GetPartitionType(), 0);
    p.source.replicationFlag = 0;  // the exchange never writes it
    ASSERT_EQ(1, map->DoDataExchange(&p.source, &p.target)) << kind;

    // Both records are copied into plain values, which can then be compared as strings and
    // vectors.
    const Rec s = Read(p.source), t = Read(p.target);
    // The names cross over: a record describes the partner of its own side. The login and password
    // go with the partner as well.
    EXPECT_EQ("BETA", s.server) << "the source side's record names the target";
    EXPECT_EQ("tgt-user", s.user) << "and the login that reaches it";
    EXPECT_EQ("ALPHA", t.server);
    EXPECT_EQ("src-pw", t.password);
    EXPECT_TRUE(s.hasNote && s.note == "source note");
    EXPECT_FALSE(t.hasNote) << "a void note is no description";
    EXPECT_EQ((std::vector<std::string>{"@IDESC(East)", "West"}), s.areas);
    // The second target area is empty but keeps its place, because areas are paired by index and
    // both lists must have the same length.
    EXPECT_EQ((std::vector<std::string>{"@IDESC(\x93\x8c)", ""}), t.areas);
    // The mappings are stored alike in both records, in the same direction, and are not turned
    // round for the target.
    EXPECT_EQ(s.maps, t.maps);
    EXPECT_EQ(s.areaMaps, t.areaMaps);
    EXPECT_EQ(2, s.outlineRole) << "direction 2: the target sends outline changes";
    EXPECT_EQ(1, t.outlineRole);
    EXPECT_EQ(0, s.replicationFlag);
    EXPECT_EQ(kind == 2 ? 1 : 0, s.targetUpdatable);
    EXPECT_EQ(kind == 3 ? "link-pw" : "", t.linkPassword);

    // The new map starts without databases or contents, so what it describes afterwards comes from
    // the records.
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
    // The maps would otherwise be destroyed at the end of the loop body, after the check, so
    // records and maps are released explicitly first.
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
  // The old definition has three areas against two in the new one, so the exchange has to shrink
  // the arrays as well as replace their contents.
  old.areas = {"1", "2", "3"};
  old.hasNote = true;
  old.note = "old";
  old.maps = {{"x", "y"}, {"z", "w"}, {"u", "v"}};
  old.hasAreaMaps = true;
  // One list of pairs per area: one pair, none, two pairs.
  old.areaMaps = {{{"p", "q"}}, {}, {{"r", "s"}, {"t", "u"}}};
  // The two states are set to values the map does not know, to show that they survive.
  old.retainedState = 9;
  old.outlineState = 5;
  tqormodel::Fill(&p.source, old);
  tqormodel::Fill(&p.target, old);
  std::unique_ptr<TQorRegionMap> map = filled(hooks, TQOR_KIND_TRANSPARENT);
  Rec first;
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(1, map->DoDataExchange(&p.source, &p.target)) << round;
    // The first round sets the reference and the two later rounds are compared with it. Contents
    // that piled up or a block released twice would show from the second round on.
    if (round == 0) first = Read(p.source);
    EXPECT_EQ(first, Read(p.source)) << round;
  }
  EXPECT_EQ(2u, first.areas.size());
  EXPECT_EQ(9u, first.retainedState) << "states are not the exchange's";
  EXPECT_EQ(5u, first.outlineState);
  // Emptied lists give empty records.
  map->DeleteMemberMaps(map->GetMemberMapList());
  // GetNext moves pos on before the object is deleted. The list nodes stay, holding pointers to
  // deleted objects, until RemoveAll drops them, so nothing may use the list in between.
  for (POSITION pos = map->GetAreaList().GetHeadPosition(); pos;)
    delete static_cast<TQorSliceMap*>(map->GetAreaList().GetNext(pos));
  map->GetAreaList().RemoveAll();
  // A note of blanks counts as void, hence the null description expected below.
  map->SourceRegion()->SetText(" ");
  ASSERT_EQ(1, map->DoDataExchange(&p.source, &p.target));
  // Counts of 0 must go with null arrays in both records, so that no empty block stays behind.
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
  // A description taken before the refused load is compared with one taken after it, so a load
  // that changed part of the map before noticing the counts would fail.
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
  // The source maps in its first area and the target in its second, so the result tells which
  // record was used: area b has the pair, area a has none.
  s.areaMaps = {{{"from", "source"}}, {}};
  t.hasAreaMaps = true;
  t.areaMaps = {{}, {{"from", "target"}}};
  t.maps = {{"m", "n"}};
  tqormodel::Fill(&p.source, s);
  tqormodel::Fill(&p.target, t);
  // The string is released before its pointer is cleared; otherwise nothing could free it any
  // more.
  tqorRelease(p.source.shape.areas[1]);
  p.source.shape.areas[1] = nullptr;
  tqorRelease(p.target.memberMaps.sourceNames[0]);
  p.target.memberMaps.sourceNames[0] = nullptr;
  TQorTransparentMap map;
  ASSERT_EQ(1, map.LoadFromRecords(&p.source, &p.target));
  // The nulls appear as gaps: the source text of the second area before "|b" and the source name
  // before ">n".
  EXPECT_EQ("area a|a() area |b(from>target;) map >n side / void side / void direction 2", Describe(map));
  p.Free();
}

// Each allocation of an exchange fails in turn: the exchange fails, the records stay
// freeable (counts agree with arrays), and nothing leaks.
TEST(TQorExchange, AFailedAllocationFailsTheExchange) {
  bool succeeded = false;
  // Each round builds everything anew and fails one allocation later than the round before. The
  // loop ends with the first exchange that meets no failure; 100 is a bound against running
  // forever.
  for (long failAt = 0; !succeeded && failAt < 100; ++failAt) {
    Hooks hooks;
    // The linked kind is used because it has a login of its own to copy in addition to the common
    // contents.
    std::unique_ptr<TQorRegionMap> map = filled(hooks, TQOR_KIND_LINKED);
    Pair p;
    // The records already hold data, so failures also strike while old blocks are being replaced.
    Rec old;
    old.areas = {"1"};
    old.hasAreaMaps = true;
    old.areaMaps = {{{"p", "q"}}};
    tqormodel::Fill(&p.source, old);
    tqormodel::Fill(&p.target, old);
    // Set after the map and the records are filled and counted from the allocations made so far,
    // so the failure falls inside the exchange and not in the preparation.
    hooks.failAt = hooks.made + failAt;
    succeeded = map->DoDataExchange(&p.source, &p.target) == 1;
    if (!succeeded) {
      // Exactly one report with code 3: a failure must not be reported again on the way out.
      EXPECT_EQ(std::vector<int>{3}, hooks.codes) << failAt;
    }
    p.Free();
    EXPECT_TRUE(hooks.live.empty()) << failAt;
  }
  // Reaching success shows that the loop went past the last allocation of the exchange instead of
  // stopping at its bound.
  EXPECT_TRUE(succeeded);
}

// The one owner text goes into the server, application and database fields. The caller releases
// the records with FreeContext and then deletes the context.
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
  // Type numbers in a record are not kind numbers: type 1 loads as the replicated kind here.
  source.type = target.type = 1;
  // The records are crossed as the exchange writes them: the source side's names BETA, the target
  // side's ALPHA.
  source.server = "BETA";
  source.application = "Sales";
  source.database = "Target";
  target.server = "ALPHA";
  target.application = "Retail";
  target.database = "Brews";
  source.areas = target.areas = {"a"};
  Rec oneArea = target, unknown = source;
  // Two areas against the single one in source make the counts differ.
  oneArea.areas = {"a", "b"};
  unknown.type = 3;
  struct Row {
    const char* what;
    const char* owner;
    std::vector<Rec> records;
    // The code the call must leave behind: 0 with a map, 33 with none, whatever the ground for
    // refusal.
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
    // The start value -1 is neither expected result, so a call that wrote no code would be
    // noticed.
    int code = -1;
    std::unique_ptr<TQorRegionMap> map(TQorRegionMap::CreateFromContext(ctx, "_client_", &code));
    EXPECT_EQ(row.code, code) << row.what;
    EXPECT_EQ(row.code == 0, map != nullptr) << row.what;
    if (map) {
      EXPECT_EQ(TQOR_KIND_REPLICATED, map->GetKind()) << row.what;
      EXPECT_EQ(alpha, map->GetRegionCube(1)) << "the source is the target-side record's partner";
      // Region 0 answers with the database named in the first record and region 1 with the one
      // named in the second.
      EXPECT_EQ(beta, map->GetRegionCube(0));
    }
    map.reset();
    tqormodel::FreeContext(ctx);
    delete ctx;
    EXPECT_TRUE(hooks.live.empty()) << row.what;
  }
}

// A client file as the console saves it (the records of the exchange, written by the file
// format), read as the console reads it and saved again: every name, log-in and password
// comes back byte for byte, double-byte characters up to their field's last byte included. A
// name or password that is not well-formed code page 932 (put into the saved bytes in place of
// one of the same length) is refused by the reader, so nothing loads that the exchange would
// cut or that no server takes.
TEST(TQorExchange, AClientFileLoadsAndSavesUnchangedOrIsRefused) {
  // Seven groups of four bytes and one last character make 30 bytes. Its trail byte is 0x5C, the
  // ASCII backslash, so code that looks at single bytes would misread the end of the name.
  const std::string server30 = "\x93\x8c\x8b\x9e\x93\x8c\x8b\x9e\x93\x8c\x8b\x9e\x93\x8c\x8b\x9e"
                               "\x93\x8c\x8b\x9e\x93\x8c\x8b\x9e\x93\x8c\x8b\x9e\x95\x5c";  // ...表
  const std::string kana8 = "\xb1\xcc\xdf\xd8\xb9\xb0\xbc\xae";  // half-width kana
  const std::string trail5c = "\x95\x5c\x8e\xa6\x83\x5c\x83\x5c";  // trail bytes 0x5C
  std::string user30, password100;
  // 15 characters of two bytes make 30 bytes, and below 50 make 100, each ending in a trail byte
  // that is also an ASCII character.
  for (int i = 0; i < 15; ++i) user30 += "\x83\x5c";
  for (int i = 0; i < 50; ++i) password100 += "\x83\x70";
  struct Row {
    const char* what;
    int kind;
    // Equal lengths keep the file's size and the position of everything behind the text, so the
    // changed text is the one thing the reader can object to. An empty placeholder marks a row
    // that is saved and read without a change.
    std::string placeholder, replacement;  // bytes of the saved file replaced, same length
    QorPartStatus read;
  } rows[] = {
      {"double-byte names and log-ins at their limits", TQOR_KIND_LINKED, "", "", QOR_PART_OK},
      {"double-byte names, replicated", TQOR_KIND_REPLICATED, "", "", QOR_PART_OK},
      {"the user of a fuzzer's finding", TQOR_KIND_TRANSPARENT, "Uuuuuuu", "\xb8\x43\xfd\xff\x4f\x9f\xff",
       QOR_PART_TEXT},
      {"a user ending in a lone lead byte", TQOR_KIND_TRANSPARENT, "Uuuuuuu", "Uuuuuu\x81", QOR_PART_TEXT},
      {"a partner server with a lone trail byte", TQOR_KIND_TRANSPARENT, "Ssssss", "Sss\x80ss", QOR_PART_TEXT},
      {"a partner database with a control character", TQOR_KIND_TRANSPARENT, "Dddddd", "Ddd\tdd", QOR_PART_TEXT},
      {"a password ending in a lone lead byte", TQOR_KIND_TRANSPARENT, "Pppppp", "Ppppp\x9f", QOR_PART_TEXT},
      {"a link user with a stray byte", TQOR_KIND_LINKED, "Lllllll", "Lll\xfdlll", QOR_PART_TEXT},
      {"a link password ending in a lone lead byte", TQOR_KIND_LINKED, "Qqqqqq", "Qqqqq\xe0", QOR_PART_TEXT},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const bool plain = row.placeholder.empty();
    Hooks hooks;
    // The placeholder names are distinctive, so that a search of the saved bytes finds the
    // intended field.
    TQorCubeBase* source = hooks.AddDatabase(plain ? server30.c_str() : "Ssssss", kana8.c_str(), trail5c.c_str());
    TQorCubeBase* target = hooks.AddDatabase("BETA", "Sales", plain ? trail5c.c_str() : "Dddddd");
    std::unique_ptr<TQorRegionMap> map(TQorRegionMap::FactoryRegionMap(source, target, row.kind));
    FillMap(map.get());
    map->SourceRegion()->SetLogin(plain ? user30.c_str() : "Uuuuuuu", plain ? password100.c_str() : "Pppppp");
    map->TargetRegion()->SetLogin(kana8.c_str(), "\x83\x70\x83\x58");
    if (row.kind == TQOR_KIND_LINKED) {
      TQorLinkedMap* linked = static_cast<TQorLinkedMap*>(map.get());
      linked->linkUser = plain ? user30.c_str() : "Lllllll";
      linked->linkPassword = plain ? password100.c_str() : "Qqqqqq";
    }
    // Saved as the console saves it.
    auto save = [](TQorRegionMap& m, std::string* bytes) {
      PartitionDefRecord records[2];
      // The records are not zeroed here; DdbRegionInit gives them their starting state before the
      // exchange writes into them.
      DdbRegionInit(&records[0], m.GetRegionCube(0), m.GetPartitionType(), 1);
      DdbRegionInit(&records[1], m.GetRegionCube(1), m.GetPartitionType(), 0);
      PartitionDefContext ctx;
      memset(&ctx, 0, sizeof ctx);
      // All three owner fields get the name that is passed to CreateFromContext below; another
      // owner would be refused with code 33.
      for (char* owner : {ctx.ownerServer, ctx.ownerApplication, ctx.ownerDatabase}) strcpy(owner, "_client_");
      ctx.records = records;
      ctx.recordCount = 2;
      ClearCipher cipher;
      bytes->clear();
      // The result is kept instead of returned at once, so the records are freed after a failed
      // exchange or encoding too. They must outlive the encoding, since ctx points to them.
      const bool exchanged = m.DoDataExchange(&records[0], &records[1]) == 1;
      const QorPartStatus st = qorPartEncode(ctx, QOR_PART_KEY_USER, std::string(), cipher, bytes);
      DdbRegionFree(&records[0]);
      DdbRegionFree(&records[1]);
      return exchanged && st == QOR_PART_OK;
    };
    std::string saved;
    ASSERT_TRUE(save(*map, &saved));
    if (!plain) {
      const size_t at = saved.find(row.placeholder);
      // This guards the test itself: if the placeholder were not in the saved bytes as plain text,
      // nothing would be replaced and the row would prove nothing. Passwords are found the same
      // way, as ClearCipher leaves them readable.
      ASSERT_NE(std::string::npos, at);
      saved.replace(at, row.placeholder.size(), row.replacement);
    }
    // Read as the console reads it.
    ModelBlocks blocks;
    ClearCipher cipher;
    PartitionDefContext read;
    // Zeroed first, so that records is null unless the reader sets it.
    memset(&read, 0, sizeof read);
    EXPECT_EQ(row.read, qorPartDecode(reinterpret_cast<const unsigned char*>(saved.data()), saved.size(), cipher,
                                      blocks, &read, nullptr));
    if (row.read == QOR_PART_OK) {
      int code = -1;
      std::unique_ptr<TQorRegionMap> loaded(TQorRegionMap::CreateFromContext(&read, "_client_", &code));
      ASSERT_NE(nullptr, loaded);
      // The map and its reloaded copy are compared as descriptions, and the files below byte for
      // byte, which also covers what a description might leave out.
      EXPECT_EQ(Describe(*map), Describe(*loaded));
      std::string again;
      ASSERT_TRUE(save(*loaded, &again));
      EXPECT_EQ(saved, again) << "saving what was read changes nothing";
    } else {
      // A refused file must leave no half-read records behind.
      EXPECT_EQ(nullptr, read.records);
    }
    // Called for refused files too, where there is nothing to release, and with the same blocks
    // object that the reader allocated from.
    qorPartFreeRecords(&read, blocks);
    map.reset();
    EXPECT_TRUE(hooks.live.empty());
  }
}

}  // namespace
