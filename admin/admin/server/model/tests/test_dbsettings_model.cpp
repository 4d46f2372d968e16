// The database settings sheet's record work: sizes and their units, waits, and volume
// entries read bounded by the block.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "adm_dbsettings_model.h"

// 0xFFFFFFFF is a marker and not a size. Plain division would turn it into 4194303, an ordinary
// size, and the way back would lose the marker. Going the other way, 4194304 * 1024 is 2^32, which
// doesn't fit, and becomes the marker.
TEST(DbSettingsModel, CacheSizesKeepTheUnlimitedValue) {
  EXPECT_EQ(kAdmDbUnlimitedKb, admDbCacheKb(0xFFFFFFFFu));
  EXPECT_EQ(0xFFFFFFFFu, admDbCacheBytes(admDbCacheKb(0xFFFFFFFFu)));
  EXPECT_EQ(0xFFFFFFFFu, admDbCacheBytes(4194304));  // typed
  EXPECT_EQ(3072u, admDbCacheKb(3072u * 1024));
  // The largest ordinary size: 4194303 * 1024 = 4294966272 still fits 32 bits unsigned.
  EXPECT_EQ(4194303u * 1024, admDbCacheBytes(4194303));
}

TEST(DbSettingsModel, SizesByUnit) {
  // kb is the accepted size in kilobytes, whereas low and high are in the unit the user typed,
  // ready for the message.
  struct Case {
    const char* text;
    int unit;
    bool ok;
    double kb, low, high;
  };
  const Case partition[] = {
      {"8", ADM_DB_M, true, 8192, 8, 8589934591.999},
      {"8192", ADM_DB_K, true, 8192, 8192, 8796093022207.0},
      {"8191", ADM_DB_K, false, 0, 8192, 8796093022207.0},
      {"1024", ADM_DB_K, false, 0, 8192, 8796093022207.0},  // the message's bound is the check's
      {"0.5", ADM_DB_G, true, 524288, 0.0078125, 8388607.999999},
      {"8388608", ADM_DB_G, false, 0, 0.0078125, 8388607.999999},
      {"abc", ADM_DB_K, false, 0, 8192, 8796093022207.0},
      {"", ADM_DB_K, false, 0, 8192, 8796093022207.0},
  };
  for (const Case& c : partition) {
    SCOPED_TRACE(std::string("partition ") + c.text);
    AdmDbSizeCheck r = admDbCheckPartitionSize(c.text, c.unit);
    EXPECT_EQ(c.ok, r.ok);
    // The size counts only when accepted, but the bounds are compared in both outcomes because a
    // refusal needs them for its message.
    if (c.ok) { EXPECT_EQ(c.kb, r.kb); }
    EXPECT_EQ(c.low, r.low);
    EXPECT_EQ(c.high, r.high);
  }
  // Unlike partitions, file sizes take whole numbers only: 1.5 G lies within the bounds and is
  // refused. 4097 G is 2^32 + 1048576 K and 4194312 M is 2^32 + 8192 K, both valid sizes once cut
  // to 32 bits. 18014398509481985 is 2^54 + 1, which does the same in 64 bits.
  const Case file[] = {
      {"2", ADM_DB_G, true, 2097152, 0, 2},
      {"3", ADM_DB_G, false, 0, 0, 2},
      {"4097", ADM_DB_G, false, 0, 0, 2},  // wraps into range in 32 bits
      {"4194312", ADM_DB_M, false, 0, 8, 2048},
      {"18014398509481985", ADM_DB_G, false, 0, 0, 2},
      {"8", ADM_DB_M, true, 8192, 8, 2048},
      {"8191", ADM_DB_K, false, 0, 8192, 2097152},
      {"1.5", ADM_DB_G, false, 0, 0, 2},
      {"-1", ADM_DB_K, false, 0, 8192, 2097152},
  };
  for (const Case& c : file) {
    SCOPED_TRACE(std::string("file ") + c.text);
    AdmDbSizeCheck r = admDbCheckFileSize(c.text, c.unit);
    EXPECT_EQ(c.ok, r.ok);
    if (c.ok) { EXPECT_EQ(c.kb, r.kb); }
    EXPECT_EQ(c.low, r.low);
    EXPECT_EQ(c.high, r.high);
  }
}

// The limit leaves room for milliseconds in a signed 32-bit number: 2147483 * 1000 fits, 2147484 *
// 1000 does not. Result 1 means not a number, 2 too large; blanks around the digits and leading
// zeros are accepted.
TEST(DbSettingsModel, WaitsAreDigitsUpToTheLimit) {
  struct Case {
    const char* text;
    int result;
    uint32_t seconds;
  };
  const Case cases[] = {{"2147483", 0, 2147483}, {"2147484", 2, 0}, {"0", 0, 0}, {" 15 ", 0, 15},
                        {"abc", 1, 0}, {"", 1, 0}, {"-1", 1, 0}, {"12a", 1, 0},
                        {"99999999999999999999", 2, 0}, {"0002147483", 0, 2147483}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint32_t seconds = 77;
    EXPECT_EQ(c.result, admDbCheckWait(c.text, &seconds));
    if (c.result == 0) { EXPECT_EQ(c.seconds, seconds); }
  }
}

// The flag asks for a decimal point even on a whole number; 12288.5 already has one and gets no
// second.
TEST(DbSettingsModel, SizeTexts) {
  EXPECT_EQ("8192.", admDbSizeText(8192, true));
  EXPECT_EQ("8192", admDbSizeText(8192, false));
  EXPECT_EQ("12288.5", admDbSizeText(12288.5, true));
  EXPECT_EQ("8796093022207.", admDbSizeText(8796093022207.0, true));
}

namespace {

// Builds a block whose stated count and real number of entries are set separately, so that the two
// can disagree.
std::vector<uint8_t> record(uint32_t count, size_t entries) {
  std::vector<uint8_t> r(sizeof(QORDBSTATE) + entries * sizeof(QORDBVOLUME), 0);
  memcpy(&r[offsetof(QORDBSTATE, volumeCount)], &count, sizeof count);
  for (size_t i = 0; i < entries; ++i) {
    QORDBVOLUME v = {};
    memset(v.name, 'V', sizeof v.name);  // no terminator: read cut at the field
    v.fileType = 3;
    v.fileSize = 2097152;
    memcpy(&r[sizeof(QORDBSTATE) + i * sizeof v], &v, sizeof v);
  }
  return r;
}

}  // namespace

// The entries read are the smaller of the count and what the block holds; the return value says
// whether the two agreed. A false result can therefore still come with usable entries, as with
// count 7 and one entry.
TEST(DbSettingsModel, VolumesAreReadWithinTheBlock) {
  struct Case {
    const char* what;
    uint32_t count;
    size_t entries;
    bool agreed;
    size_t read;
  };
  const Case cases[] = {{"agreeing", 2, 2, true, 2},
                        {"count above size", 7, 1, false, 1},
                        {"huge count", 0xFFFFFFFFu, 1, false, 1},
                        {"count below size", 0, 2, false, 0},
                        {"none", 0, 0, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> r = record(c.count, c.entries);
    std::vector<QORDBVOLUME> v;
    EXPECT_EQ(c.agreed, admDbReadVolumes(r.data(), r.size(), v));
    ASSERT_EQ(c.read, v.size());
    // The last byte of the name field gives way to a terminator, which makes strlen valid on a
    // name that was filled completely.
    for (const QORDBVOLUME& e : v) { EXPECT_EQ(255u, strlen(e.name)); }
  }
  // The list starts with one element, so finding it empty shows that a refused read clears it.
  std::vector<QORDBVOLUME> v(1);
  EXPECT_FALSE(admDbReadVolumes(nullptr, 0, v));
  EXPECT_TRUE(v.empty());
  std::vector<uint8_t> shortRecord(100, 0);
  EXPECT_FALSE(admDbReadVolumes(shortRecord.data(), shortRecord.size(), v));
}

TEST(DbSettingsModel, WrittenRecordsCarryTheListAndItsCount) {
  QORDBSTATE fixed = {};
  fixed.volumeCount = 9;  // the old count gives way to the list's
  fixed.lockWait = 42;
  std::vector<QORDBVOLUME> list(2);
  memset(list.data(), 0, list.size() * sizeof list[0]);
  strcpy(list[0].name, "C:");
  strcpy(list[1].name, "D:");
  list[1].partitionSize = 8192;
  // admDbWriteRecord gets only a pointer and can't check the room, so the caller must size the
  // block for the number of entries in the list.
  std::vector<uint8_t> out(QOR_DBSTATE_SIZE(2));
  admDbWriteRecord(fixed, list, out.data());
  std::vector<QORDBVOLUME> back;
  ASSERT_TRUE(admDbReadVolumes(out.data(), out.size(), back));
  ASSERT_EQ(2u, back.size());
  EXPECT_STREQ("D:", back[1].name);
  const double partition = back[1].partitionSize;  // packed: read by value, not by reference
  EXPECT_EQ(8192.0, partition);
  QORDBSTATE head;
  memcpy(&head, out.data(), sizeof head);
  EXPECT_EQ(42u, head.lockWait);
  // With an empty list the count must become 0, although fixed still says 9; the fixed part alone
  // is written.
  std::vector<uint8_t> empty(QOR_DBSTATE_SIZE(0));
  admDbWriteRecord(fixed, {}, empty.data());
  memcpy(&head, empty.data(), sizeof head);
  EXPECT_EQ(0u, head.volumeCount);
}
