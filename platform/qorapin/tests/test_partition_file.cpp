// The partition definition file format: round trips, sealed passwords, crafted files and
// failures part way, with every block accounted for.
#include <stdio.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include "partition_file_support.h"

namespace {

const char *kOwner[3] = {"ALPHA", "Retail", "Brews"};
const std::string kOwnerId = "owner-id-0123456";
// Offsets into the file of one record made by fullRecord: the header is 4+2+1+1+49+16+8+2,
// the owner id at 57 and the key id at 73.
const size_t kHeader = 83, kOwnerIdAt = 57, kKeyIdAt = 73;
// The record's user, and the clear bytes of its password sealed by KeyedCipher (its length, the
// key's byte and the sum of the bound bytes come first).
const size_t kUserAt = kHeader + 31 + 9 + 9, kPasswordAt = kUserAt + 31 + 2 + 1 + 4;

SampleRecord fullRecord(uint16_t type, uint16_t role) {
  SampleRecord r;
  r.server = "BETA";
  r.application = "Retail";
  r.database = "Target";
  r.user = "partuser";
  r.password = "s3cret-pw";
  r.hasDescription = true;
  r.description = "Sales by region\r\nsecond line";
  r.areas = {"@IDESCENDANTS(\"Market\")", "\"Jan\",\"Feb\"", ""};
  r.type = type;
  r.dataRole = role;
  r.outlineRole = (uint16_t)(3 - role);
  r.maps = {{"East", "Eastern"}, {"", "West"}, {"Actual", ""}};
  r.hasAreaMaps = true;
  r.areaMaps = {{{"Jan", "January"}}, {}, {{"A", "B"}, {"C", "D"}}};
  r.replicationValue = 77;
  r.replicationFlag = 1;
  r.targetUpdatable = type == 1 ? 1 : 0;
  if (type == 2) {
    r.linkUser = "linker";
    r.linkPassword = "link-pw-123";
  }
  r.retainedState = 0x12345678;
  r.outlineState = 9;
  return r;
}

std::string encode(const PartitionDefContext &ctx, QorPartCipher &cipher) {
  std::string out;
  EXPECT_EQ(QOR_PART_OK, qorPartEncode(ctx, QOR_PART_KEY_STORE, kOwnerId, cipher, &out));
  return out;
}

QorPartStatus decode(const std::string &bytes, QorPartCipher &cipher, CountingBlocks &blocks,
                     PartitionDefContext *ctx, QorPartFacts *facts = nullptr) {
  memset(ctx, 0, sizeof *ctx);
  return qorPartDecode((const unsigned char *)bytes.data(), bytes.size(), cipher, blocks, ctx, facts);
}

// Writes the round-trip files as the fuzzer's seeds when QOR_PART_WRITE_SEEDS names a folder.
void writeSeed(const std::string &name, const std::string &bytes) {
  const char *dir = getenv("QOR_PART_WRITE_SEEDS");
  if (!dir) return;
  FILE *f = fopen((std::string(dir) + "/" + name).c_str(), "wb");
  if (!f) return;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

TEST(PartitionFile, RoundTripsEveryTypeRoleAndShape) {
  struct Row {
    const char *what;
    std::vector<SampleRecord> records;
  };
  SampleRecord bare;  // no areas, no mappings, no note, no log-in
  bare.server = "S";
  bare.application = "A";
  bare.database = "D";
  SampleRecord noAreaMaps = fullRecord(4, 1);
  noAreaMaps.hasAreaMaps = false;
  SampleRecord longest = fullRecord(2, 2);
  longest.server = std::string(30, 's');
  longest.application = std::string(8, 'a');
  longest.user = std::string(30, 'u');
  longest.password = std::string(100, 'p');
  longest.linkPassword = std::string(100, 'q');
  longest.description = std::string(70000, 'n');
  SampleRecord doubleByte = fullRecord(2, 1);  // to the fields' last byte; trail bytes 0x5C
  doubleByte.server = "";
  for (int i = 0; i < 15; ++i) doubleByte.server += "\x95\x5c";
  doubleByte.application = "\xb1\xcc\xdf\xd8\xb9\xb0\xbc\xae";
  doubleByte.database = "\x93\x8c\x8b\x9e";
  doubleByte.user = doubleByte.server;
  doubleByte.linkUser = "\xd5\xb0\xbb\xde";
  doubleByte.password = doubleByte.linkPassword = "\x83\x70\x83\x58";
  std::vector<Row> rows = {
      {"no records", {}},
      {"replicated source", {fullRecord(1, 1)}},
      {"replicated target", {fullRecord(1, 2)}},
      {"linked source", {fullRecord(2, 1)}},
      {"linked target", {fullRecord(2, 2)}},
      {"transparent source", {fullRecord(4, 1)}},
      {"transparent target", {fullRecord(4, 2)}},
      {"bare record", {bare}},
      {"areas without area mappings", {noAreaMaps}},
      {"fields at their limits", {longest}},
      {"three records, two the same", {fullRecord(1, 1), fullRecord(4, 2), fullRecord(1, 1)}},
      {"double-byte names and log-ins", {doubleByte}},
  };
  KeyedCipher cipher(7);
  int n = 0;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    CountingBlocks blocks;
    PartitionDefContext in = sampleContext(blocks, kOwner, row.records);
    std::string bytes = encode(in, cipher);
    writeSeed("roundtrip" + std::to_string(n++), bytes);
    PartitionDefContext out;
    ASSERT_EQ(QOR_PART_OK, decode(bytes, cipher, blocks, &out));
    EXPECT_EQ("", contextDifference(in, out));
    // What was read writes the same bytes again.
    EXPECT_EQ(bytes, encode(out, cipher));
    qorPartFreeRecords(&in, blocks);
    qorPartFreeRecords(&out, blocks);
    EXPECT_TRUE(blocks.live.empty()) << blocks.live.size() << " blocks left";
  }
}

// A password opens only under the key that sealed it and with the bytes it is bound to: the
// header (owner names and id, key kind, the byte after it, the record count) and its record's
// bytes. A store-key file edited there, or a password moved, is refused whole and leaves
// nothing; one whose key is not here reads with empty passwords; in a user-key file (a client
// file) a password that does not open reads as empty.
TEST(PartitionFile, PasswordsAreSealedAndBoundToTheirFile) {
  CountingBlocks blocks;
  std::vector<SampleRecord> recs = {fullRecord(2, 1), fullRecord(1, 2)};
  recs[1].server = "GAMMA";
  recs[1].password = "0ther-pw9";  // as long as the first
  PartitionDefContext in = sampleContext(blocks, kOwner, recs);
  KeyedCipher mine(7), other(8);
  const std::string bytes = encode(in, mine);
  EXPECT_EQ(std::string::npos, bytes.find("s3cret-pw"));
  EXPECT_EQ(std::string::npos, bytes.find("link-pw-123"));
  PartitionDefContext out;
  ASSERT_EQ(QOR_PART_OK, decode(bytes, mine, blocks, &out));
  EXPECT_EQ("", contextDifference(in, out));
  qorPartFreeRecords(&out, blocks);

  auto patched = [&](size_t at, char byte) {
    std::string s = bytes;
    s[at] = byte;
    return s;
  };
  // The second record starts where the first record's bytes end in a file of it alone.
  std::vector<SampleRecord> first = {recs[0]};
  PartitionDefContext one = sampleContext(blocks, kOwner, first);
  const size_t second = encode(one, mine).size();
  qorPartFreeRecords(&one, blocks);
  // The two records' password blobs swapped: each is whole, but sealed for the other record.
  const size_t blob = 5 + 9;  // KeyedCipher's check bytes and "s3cret-pw"
  std::string swapped = bytes;
  swapped.replace(kHeader + 80 + 2, blob, bytes.substr(second + 80 + 2, blob));
  swapped.replace(second + 80 + 2, blob, bytes.substr(kHeader + 80 + 2, blob));
  ASSERT_NE(bytes, swapped);
  struct Row {
    const char *what;
    std::string bytes;
  } rows[] = {
      {"owner server", patched(8, 'B')},
      {"owner application", patched(8 + 31, 'X')},
      {"owner database", patched(8 + 31 + 9, 'X')},
      {"owner database's zero tail", patched(8 + 31 + 9 + 7, 'X')},
      {"owner id", patched(kOwnerIdAt + 3, 'X')},
      {"the byte after the key kind", patched(7, 1)},
      {"partner server of the first record", patched(kHeader, 'X')},
      {"user of the second record", patched(second + 31 + 9 + 9, 'X')},
      {"passwords swapped between records", swapped},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    CountingBlocks read;
    EXPECT_EQ(QOR_PART_UNSEALED, decode(row.bytes, mine, read, &out));
    EXPECT_EQ(nullptr, out.records);
    EXPECT_TRUE(read.live.empty());
  }
  // Sealed under another key, or with the key id edited: the key is not here, and the
  // passwords read as empty, everything else as written.
  for (const std::string &file : {bytes, patched(kKeyIdAt, 9)}) {
    QorPartFacts facts;
    ASSERT_EQ(QOR_PART_OK, decode(file, file == bytes ? other : mine, blocks, &out, &facts));
    EXPECT_TRUE(facts.passwordsDropped);
    EXPECT_EQ(kOwnerId, facts.ownerId);
    ASSERT_EQ(2, out.recordCount);
    EXPECT_STREQ("", out.records[0].password);
    EXPECT_STREQ("", out.records[0].linkPassword);
    EXPECT_STREQ("linker", out.records[0].linkUser);
    qorPartFreeRecords(&out, blocks);
  }

  // A client file under another user's key, or with its owner edited: the passwords read as
  // empty, everything else as written.
  std::string client;
  ASSERT_EQ(QOR_PART_OK, qorPartEncode(in, QOR_PART_KEY_USER, std::string(), mine, &client));
  const std::string otherOwner = client.substr(0, 8) + "B" + client.substr(9);
  for (const std::string &file : {client, otherOwner}) {
    QorPartFacts facts;
    ASSERT_EQ(QOR_PART_OK, decode(file, file == client ? other : mine, blocks, &out, &facts));
    EXPECT_FALSE(facts.passwordsDropped) << "a client file's passwords are another user's, not lost";
    for (int i = 0; i < 2; ++i) {
      EXPECT_STREQ("", out.records[i].password);
      EXPECT_STREQ("", out.records[i].linkPassword);
      EXPECT_STREQ("partuser", out.records[i].user);
    }
    qorPartFreeRecords(&out, blocks);
  }
  qorPartFreeRecords(&in, blocks);
  EXPECT_TRUE(blocks.live.empty());
}

// Every byte of a record but its sealed passwords is bound to them: an edit of any field that
// says what a partner's log-in is used for refuses the file.
TEST(PartitionFile, EveryByteOfARecordIsBound) {
  CountingBlocks blocks;
  std::vector<SampleRecord> recs = {fullRecord(2, 1)};
  PartitionDefContext in = sampleContext(blocks, kOwner, recs);
  KeyedCipher cipher(7);
  const std::string bytes = encode(in, cipher);
  qorPartFreeRecords(&in, blocks);
  // Where a field lies, found by its bytes; the type, data role and outline role of a linked
  // source are 2, 1 and 2, then the three mappings.
  auto at = [&](const std::string &what) {
    size_t found = bytes.find(what, kHeader);
    EXPECT_NE(std::string::npos, found) << what;
    return found == std::string::npos ? 0 : found;
  };
  const size_t roles = at(std::string("\x02\x00\x01\x00\x02\x00\x03\x00\x00\x00", 10));
  const size_t retained = at("\x78\x56\x34\x12");
  auto patched = [&](size_t where, char byte) {
    std::string s = bytes;
    s[where] = (char)(s[where] ^ byte);
    return s;
  };
  struct Row {
    const char *what;
    size_t where;
  } rows[] = {
      {"description", at("Sales by region")},
      {"area text", at("@IDESCENDANTS") + 1},
      {"partition type", roles},
      {"data role", roles + 2},
      {"outline role", roles + 4},
      {"a member mapping", at("Eastern")},
      {"an area mapping", at("January")},
      {"replication value", at("\x4d\x00\x00\x00")},
      {"link user", at("linker")},
      {"link user's zero tail", at("linker") + 10},
      {"retained state", retained},
      {"outline state", retained + 4},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    // Letters stay letters and numbers numbers: the file still reads but for its seals.
    CountingBlocks read;
    PartitionDefContext out;
    EXPECT_EQ(QOR_PART_UNSEALED, decode(patched(row.where, 0x01), cipher, read, &out));
    EXPECT_EQ(nullptr, out.records);
    EXPECT_TRUE(read.live.empty());
  }
}

// A version 1 file: a 59-byte header, its seals bound to the header and the record's names (or,
// in the first files, to nothing) under the key of openEarlier. Its passwords open, and it is
// written again as the current version; one whose seal opens under neither reads with empty
// passwords.
TEST(PartitionFile, EarlierVersionReadsAndWritesAsTheCurrentOne) {
  CountingBlocks blocks;
  std::vector<SampleRecord> recs = {fullRecord(1, 1)};  // a password and no link password
  PartitionDefContext in = sampleContext(blocks, kOwner, recs);
  KeyedCipher cipher(7), other(8);
  const std::string current = encode(in, cipher);
  const std::string header = std::string("QPDF\x01\x00\x01\x00", 8) + current.substr(8, 49) +
                             current.substr(kHeader - 2, 2);
  const std::string names = current.substr(kHeader, 80);
  const size_t blobBytes = 5 + 9;
  const std::string rest = current.substr(kHeader + 80 + 2 + blobBytes);
  auto earlier = [&](QorPartCipher &sealer, const std::string &associated) {
    std::string blob;
    sealer.seal("s3cret-pw", associated, &blob);
    return header + names + std::string(1, (char)blob.size()) + '\0' + blob + rest;
  };
  const std::string bound = std::string("partition password", 18) + '\0' + header + names + '\x01';
  struct Row {
    const char *what;
    std::string bytes;
    const char *password;
    bool dropped;
  } rows[] = {
      {"bound to the header and names", earlier(cipher, bound), "s3cret-pw", false},
      {"bound to nothing", earlier(cipher, "partition password"), "s3cret-pw", false},
      {"sealed under another key", earlier(other, bound), "", true},
      {"its owner edited", earlier(cipher, bound).replace(8 + 31, 1, "X"), "", true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    PartitionDefContext out;
    QorPartFacts facts;
    ASSERT_EQ(QOR_PART_OK, decode(row.bytes, cipher, blocks, &out, &facts));
    EXPECT_EQ(1, facts.version);
    EXPECT_EQ(std::string(16, '\0'), facts.ownerId);
    EXPECT_EQ(row.dropped, facts.passwordsDropped);
    ASSERT_EQ(1, out.recordCount);
    EXPECT_STREQ(row.password, out.records[0].password);
    EXPECT_STREQ("partuser", out.records[0].user);
    // Written again, it is the current version and reads as it was read.
    std::string again;
    ASSERT_EQ(QOR_PART_OK, qorPartEncode(out, QOR_PART_KEY_STORE, kOwnerId, cipher, &again));
    PartitionDefContext back;
    ASSERT_EQ(QOR_PART_OK, decode(again, cipher, blocks, &back, &facts));
    EXPECT_EQ(2, facts.version);
    EXPECT_EQ(kOwnerId, facts.ownerId);
    EXPECT_EQ("", contextDifference(out, back));
    qorPartFreeRecords(&out, blocks);
    qorPartFreeRecords(&back, blocks);
  }
  qorPartFreeRecords(&in, blocks);
  EXPECT_TRUE(blocks.live.empty());
}

TEST(PartitionFile, FreeToleratesNullsLeftByAFailedExchange) {
  CountingBlocks blocks;
  std::vector<SampleRecord> recs = {fullRecord(2, 1), fullRecord(4, 2)};
  PartitionDefContext ctx = sampleContext(blocks, kOwner, recs);
  // Holes a failed exchange leaves: null elements and null arrays under counts.
  PartitionShape shape = ctx.records[0].shape;
  blocks.release(shape.areas[1]);
  shape.areas[1] = nullptr;
  MemberMapBlock maps = ctx.records[1].memberMaps;
  blocks.release(maps.targetNames[0]);
  maps.targetNames[0] = nullptr;
  qorPartFreeRecords(&ctx, blocks);
  EXPECT_TRUE(blocks.live.empty());
  EXPECT_EQ(nullptr, ctx.records);
  EXPECT_EQ(0, ctx.recordCount);
  PartitionDefContext empty;
  memset(&empty, 0, sizeof empty);
  qorPartFreeRecords(&empty, blocks);
}


TEST(PartitionFile, CraftedFilesAreRefusedWithoutLeaks) {
  KeyedCipher cipher(7);
  CountingBlocks made;
  std::vector<SampleRecord> recs = {fullRecord(4, 1)};
  PartitionDefContext in = sampleContext(made, kOwner, recs);
  const std::string good = encode(in, cipher);
  qorPartFreeRecords(&in, made);

  auto patched = [&](size_t at, const std::string &bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  std::string manyRecords = good.substr(0, kHeader - 2) + std::string("\xFF\xFF", 2) + std::string(400, 'x');
  // The member-map count follows the fixed fields, the sealed password, the description,
  // the areas and the three words; found by writing a record without areas or a note.
  SampleRecord plain;
  plain.server = "S";
  plain.application = "A";
  plain.database = "D";
  std::vector<SampleRecord> plainRecs = {plain};
  PartitionDefContext p = sampleContext(made, kOwner, plainRecs);
  const std::string plainBytes = encode(p, cipher);
  qorPartFreeRecords(&p, made);
  const size_t mapCount = kHeader + 80 + 2 + 1 + 2 + 6;
  std::string hugeMaps = plainBytes;
  hugeMaps.replace(mapCount, 4, std::string("\x00\x00\x00\x80", 4));
  std::string textWithNul = plainBytes;
  textWithNul.insert(mapCount, std::string("\x01\x00\x00\x00" "\x02\x00\x00\x00" "a\0" "\x01\x00\x00\x00" "b", 15));
  textWithNul.erase(mapCount + 15, 4);

  struct Row {
    const char *what;
    std::string bytes;
    QorPartStatus expected;
  } rows[] = {
      {"empty", "", QOR_PART_TRUNCATED},
      {"bad magic", patched(0, "QPDX"), QOR_PART_MAGIC},
      {"unknown version", patched(4, std::string("\x03\x00", 2)), QOR_PART_VERSION},
      {"version 0", patched(4, std::string("\x00\x00", 2)), QOR_PART_VERSION},
      {"unknown key kind", patched(6, std::string("\x09", 1)), QOR_PART_MAGIC},
      {"owner server without NUL", patched(8, std::string(31, 'S')), QOR_PART_TEXT},
      {"partner database without NUL", patched(kHeader + 40, std::string(9, 'D')), QOR_PART_TEXT},
      {"65535 records in a short file", manyRecords, QOR_PART_COUNT},
      {"member-map count 2^31", hugeMaps, QOR_PART_COUNT},
      {"member name with a NUL inside", textWithNul, QOR_PART_TEXT},
      {"a byte after the last record", good + "x", QOR_PART_TRAILING},
      // Names and passwords are well-formed code page 932, as a server takes them.
      {"user of a fuzzer's finding", patched(kUserAt, std::string("\xb8\x43\xfd\xff\x4f\x9f\xff\0", 8)),
       QOR_PART_TEXT},
      {"partner server ending in a lone lead byte", patched(kHeader + 4, "\x81"), QOR_PART_TEXT},
      {"partner application with a control character", patched(kHeader + 31 + 3, "\x7f"), QOR_PART_TEXT},
      {"owner database with a lone trail byte", patched(8 + 31 + 9 + 2, "\xa0"), QOR_PART_TEXT},
      {"password ending in a lone lead byte", patched(kPasswordAt + 8, std::string(1, (char)(0x9f ^ 7 ^ 0x5A))),
       QOR_PART_TEXT},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    CountingBlocks blocks;
    PartitionDefContext out;
    EXPECT_EQ(row.expected, decode(row.bytes, cipher, blocks, &out));
    EXPECT_EQ(nullptr, out.records);
    EXPECT_TRUE(blocks.live.empty());
    // Never more than the file itself could justify.
    EXPECT_LT(blocks.made, 200);
  }
  // Every truncation of a good file is refused, and leaves nothing.
  for (size_t n = 0; n < good.size(); ++n) {
    CountingBlocks blocks;
    PartitionDefContext out;
    EXPECT_NE(QOR_PART_OK, decode(good.substr(0, n), cipher, blocks, &out)) << "length " << n;
    EXPECT_TRUE(blocks.live.empty()) << "length " << n;
  }
}

TEST(PartitionFile, AllocationFailingAnywhereLeavesNothing) {
  KeyedCipher cipher(7);
  CountingBlocks made;
  std::vector<SampleRecord> recs = {fullRecord(1, 1), fullRecord(2, 2)};
  PartitionDefContext in = sampleContext(made, kOwner, recs);
  const std::string bytes = encode(in, cipher);
  qorPartFreeRecords(&in, made);
  CountingBlocks all;
  PartitionDefContext out;
  ASSERT_EQ(QOR_PART_OK, decode(bytes, cipher, all, &out));
  qorPartFreeRecords(&out, all);
  for (long k = 0; k < all.made; ++k) {
    CountingBlocks blocks;
    blocks.failAt = k;
    EXPECT_EQ(QOR_PART_MEMORY, decode(bytes, cipher, blocks, &out)) << "allocation " << k;
    EXPECT_TRUE(blocks.live.empty()) << "allocation " << k;
  }
}

TEST(PartitionFile, WriterRefusesRecordsThatDisagreeWithTheirCounts) {
  KeyedCipher cipher(7);
  struct Row {
    const char *what;
    void (*spoil)(PartitionDefContext &, CountingBlocks &);
    QorPartStatus expected;
  } rows[] = {
      {"records null under a count",
       [](PartitionDefContext &c, CountingBlocks &b) {
         qorPartFreeRecords(&c, b);
         c.recordCount = 1;
       },
       QOR_PART_RECORD},
      {"area text null",
       [](PartitionDefContext &c, CountingBlocks &b) {
         PartitionShape s = c.records[0].shape;
         b.release(s.areas[0]);
         s.areas[0] = nullptr;
       },
       QOR_PART_RECORD},
      {"member-map arrays null under a count",
       [](PartitionDefContext &c, CountingBlocks &) {
         MemberMapBlock m = c.records[0].memberMaps;
         m.count += 5;
         m.sourceNames = nullptr;
         c.records[0].memberMaps = m;
       },
       QOR_PART_RECORD},
      {"user without NUL", [](PartitionDefContext &c, CountingBlocks &) { memset(c.records[0].user, 'u', 31); },
       QOR_PART_TEXT},
      {"password without NUL",
       [](PartitionDefContext &c, CountingBlocks &) { memset(c.records[0].password, 'p', 101); },
       QOR_PART_TEXT},
      {"user of a fuzzer's finding",
       [](PartitionDefContext &c, CountingBlocks &) { strcpy(c.records[0].user, "\xb8\x43\xfd\xff\x4f\x9f\xff"); },
       QOR_PART_TEXT},
      {"link password ending in a lone lead byte",
       [](PartitionDefContext &c, CountingBlocks &) { strcpy(c.records[0].linkPassword, "pw\x81"); }, QOR_PART_TEXT},
      {"owner server with a stray byte",
       [](PartitionDefContext &c, CountingBlocks &) { strcpy(c.ownerServer, "ALPHA\xff"); }, QOR_PART_TEXT},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    CountingBlocks blocks;
    std::vector<SampleRecord> recs = {fullRecord(4, 1)};
    PartitionDefContext ctx = sampleContext(blocks, kOwner, recs);
    // Keep what the spoiling drops so that it can be freed.
    MemberMapBlock keep = ctx.records[0].memberMaps;
    row.spoil(ctx, blocks);
    std::string out = "prefix";
    EXPECT_EQ(row.expected, qorPartEncode(ctx, QOR_PART_KEY_STORE, kOwnerId, cipher, &out));
    EXPECT_EQ("prefix", out) << "nothing is appended on failure";
    if (ctx.records) {
      ctx.records[0].memberMaps = keep;
      memset(ctx.records[0].user, 0, 31);
      memset(ctx.records[0].password, 0, 101);
      memset(ctx.records[0].linkPassword, 0, 101);
    }
    ctx.recordCount = ctx.records ? 1 : 0;
    qorPartFreeRecords(&ctx, blocks);
    EXPECT_TRUE(blocks.live.empty());
  }
}

}  // namespace
