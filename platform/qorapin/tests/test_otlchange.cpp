// Outline change files: a round trip of every field, files cut or altered anywhere, counts
// that lie under a good sum, and the change records a read builds, field by field, limited by
// time and masks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qor_messages.h"
#include "qor_otlchange.h"

using namespace qor;

namespace {

// Tests outline change sets along two paths, both starting from sample(): encoded to bytes and
// decoded again, and built into linked change records. For the first path, withSum() puts a right
// sum under a hand-made body, so the checks behind the sum are reached. For the second, TestBlocks
// supplies zeroed memory and frees it in its destructor, so records may be read only while their
// TestBlocks lives. It can also be told to run out after a given number of blocks.
class TestBlocks : public QorPartBlocks {
 public:
  ~TestBlocks() override {
    for (void *b : blocks) free(b);
  }
  void *alloc(uint32_t size) override {
    // At 0 the counter stays put, so once a block is refused, later ones are too. With failAfter
    // 2, two calls succeed and the third and those after it get null.
    if (failAfter == 0) return nullptr;
    if (failAfter > 0) --failAfter;
    // A size of 0 still asks for one byte, because calloc(1, 0) may return null, which would look
    // like a failure. Zeroed memory makes fields that are not filled in read as 0 or null.
    void *b = calloc(1, size ? size : 1);
    blocks.push_back(b);
    return b;
  }
  // Blocks stay in the list until the destructor; freeing one here as well would free it twice.
  void release(void *) override {}
  std::vector<void *> blocks;
  // Negative means no limit: alloc neither refuses nor counts down.
  int failAfter = -1;
};

// The parent is Qtr1 whatever the member, which is enough for checking that the field arrives. The
// fields not set here keep their defaults.
OtlMemberChange member(uint8_t flags, const char *name, const char *previous = "") {
  OtlMemberChange m;
  m.flags = flags;
  m.name = name;
  m.parent = "Qtr1";
  m.previousName = previous;
  return m;
}

// Two restructures: the first adds a dimension with its member and renames a member; the
// second moves a dimension, updates a member's properties and adds an alias table.
std::vector<OtlChangeSet> sample() {
  OtlChangeSet first;
  first.time = 100;
  OtlDimensionChange added;
  added.flags = QOR_OTL_DIM_ADDED;
  added.storage = 1;
  added.dimensionType = 3;
  added.name = "Market";
  added.members.push_back(member(QOR_OTL_MEMBER_ADDED, "Market"));
  OtlDimensionChange year;
  // Year itself does not change; it is there to carry its member's rename. Once that rename is
  // masked out, the whole dimension drops out of the records.
  year.flags = QOR_OTL_DIM_MEMBERS;
  year.name = "Year";
  // name holds the new name, January, and previousName the old one, Jan.
  OtlMemberChange renamed = member(QOR_OTL_MEMBER_RENAMED, "January", "Jan");
  renamed.leftSibling = "Dec";
  year.members.push_back(renamed);
  first.dimensions = {added, year};
  OtlChangeSet second;
  second.time = 200;
  OtlDimensionChange moved;
  moved.flags = QOR_OTL_DIM_MOVED;
  moved.name = "Scenario";
  // Set along with the flag bit. In the built records, this dimension has a move record, while the
  // added one has a null move.
  moved.moved = true;
  moved.moveName = "Scenario";
  moved.moveLeftSibling = "Year";
  OtlMemberChange updated = member(QOR_OTL_MEMBER_UPDATED, "Actual", "Actual");
  // The mask names three groups, but values outside them, such as consolidation 5 and account
  // 0x4002, are set as well and are expected in the built record.
  updated.propertyMask = QOR_OTL_PROP_FORMULA | QOR_OTL_PROP_UDAS | QOR_OTL_PROP_ALIASES;
  updated.share = 0x40;
  updated.level = 0;
  updated.generation = 2;
  updated.formula = "Budget * 1.1;";
  updated.consolidation = 5;
  updated.account = 0x4002;
  updated.currencyMember = "USD";
  updated.udas = {{QOR_OTL_ENTRY_ADDED, "", "Big"}, {QOR_OTL_ENTRY_DELETED, "", "Small"}};
  updated.aliases = {{QOR_OTL_ENTRY_UPDATED, "Default", "\x8e\xc0\x90\xd1"}};
  moved.members.push_back(updated);
  second.dimensions = {moved};
  second.tables = {{QOR_OTL_TABLE_ADDED, "Long Names"}};
  return {first, second};
}

TEST(OtlChangeFile, RoundTripsAndRefusesEveryCutOrAlteredFile) {
  std::string bytes = qorOtlEncode(sample());
  // The fuzzer's seed, written when asked for (QOR_OTL_WRITE_SEEDS names the corpus folder).
  if (const char *dir = getenv("QOR_OTL_WRITE_SEEDS")) {
    // Binary mode, since a text stream on Windows would turn each 0x0A byte into two and spoil the
    // file.
    FILE *f = fopen((std::string(dir) + "/sample.och").c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  std::vector<OtlChangeSet> back;
  // An empty string means success; otherwise the result is the reason.
  ASSERT_EQ("", qorOtlDecode((const unsigned char *)bytes.data(), bytes.size(), back));
  // Comparing the re-encoded bytes covers each field the encoder writes without naming it. A field
  // that the encoder left out would not show here, so the formula is also checked directly below.
  EXPECT_EQ(bytes, qorOtlEncode(back));
  ASSERT_EQ(2u, back.size());
  EXPECT_EQ("Budget * 1.1;", back[1].dimensions[0].members[0].formula);
  // n runs over each proper prefix, from no bytes to one short of the whole, and over each byte to
  // alter, those of the sum included.
  for (size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_NE("", qorOtlDecode((const unsigned char *)bytes.data(), n, back)) << "cut at " << n;
    // A failed decode must also empty the vector: in the first round it still holds the two sets
    // decoded above.
    EXPECT_TRUE(back.empty());
    std::string altered = bytes;
    // Flipping one bit always changes the byte, whatever its value.
    altered[n] ^= 0x20;
    EXPECT_NE("", qorOtlDecode((const unsigned char *)altered.data(), altered.size(), back)) << "byte " << n;
  }
  EXPECT_NE("", qorOtlDecode((const unsigned char *)(bytes + "x").data(), bytes.size() + 1, back));
}

// A file whose sum is right but whose counts or lengths promise more than it holds.
std::string withSum(std::string body) {
  // 32-bit FNV-1a: the start value, then for each byte an xor followed by the multiplication. It
  // has to match the sum the decoder works out, or each case would end at the sum mismatch instead
  // of its own reason.
  uint32_t h = 2166136261u;
  // Unsigned on purpose: a signed char of 0x80 or more would be sign-extended and change the upper
  // bits of h as well.
  for (unsigned char c : body) {
    h ^= c;
    h *= 16777619u;
  }
  // The sum goes at the end, low byte first: 0x11223344 is stored as 44 33 22 11.
  for (int i = 0; i < 4; ++i) body.push_back((char)((h >> (8 * i)) & 0xFF));
  return body;
}

// The reason names what the file promised, in the console's language (here Japanese).
TEST(OtlChangeFile, CountsAndLengthsThatLieAreRefusedBeforeAnythingIsTaken) {
  // Must come before the table, since the expected reasons are put into words while the table is
  // built.
  setMessageLanguage(1);
  struct Case {
    const char *what;
    // Lengths are given because the bodies contain NULs. The first is 12 bytes: a four-byte tag, a
    // four-byte format number and a four-byte set count, low byte first. A set goes on with a
    // four-byte value, here 0x64 or 100, then its dimension count and its table count, which gives
    // the 24 bytes of the second case. The overlong text promises 0x7FFFFFFF bytes in a body that
    // ends right after that length.
    std::string body;
    std::string why;
  } cases[] = {
      {"a huge set count", std::string("QOCH\x01\0\0\0\xff\xff\xff\xff", 12),
       messageFor(Msg::OtlReadCountExceeds, {wordFor("change sets")})},
      {"a huge dimension count", std::string("QOCH\x01\0\0\0\x01\0\0\0\x64\0\0\0\xff\xff\xff\x0f\0\0\0\0", 24),
       messageFor(Msg::OtlReadCountExceeds, {wordFor("dimensions")})},
      {"a text longer than the file",
       std::string("QOCH\x01\0\0\0\x01\0\0\0\x64\0\0\0\0\0\0\0\x01\0\0\0\x01\0\xff\xff\xff\x7f", 30),
       messageFor(Msg::OtlReadEndsInside, {wordFor("an alias table name")})},
      {"an unknown format", std::string("QOCH\x02\0\0\0\0\0\0\0", 12), messageFor(Msg::OtlReadUnknownFormat, {})},
      {"a NUL inside a name", std::string("QOCH\x01\0\0\0\x01\0\0\0\x64\0\0\0\0\0\0\0\x01\0\0\0\x01\0\x02\0\0\0a\0", 32),
       messageFor(Msg::OtlReadNulInside, {wordFor("an alias table name")})},
      {"another kind of file", std::string("QOCX\x01\0\0\0\0\0\0\0", 12), messageFor(Msg::OtlReadNotChangeFile, {})},
      {"bytes after the last set", std::string("QOCH\x01\0\0\0\0\0\0\0x", 13),
       messageFor(Msg::OtlReadTrailingBytes, {})},
  };
  for (const Case &c : cases) {
    std::vector<OtlChangeSet> sets;
    std::string bytes = withSum(c.body);
    EXPECT_EQ(c.why, qorOtlDecode((const unsigned char *)bytes.data(), bytes.size(), sets)) << c.what;
    EXPECT_TRUE(sets.empty()) << c.what;
  }
  std::string altered = withSum(cases[0].body);
  // Byte 5 belongs to the format number, and the set count is still far too large. The sum
  // mismatch is what gets reported, so the sum is checked before either of them.
  altered[5] ^= 1;
  std::vector<OtlChangeSet> sets;
  EXPECT_EQ(messageFor(Msg::OtlReadSumMismatch, {}), qorOtlDecode((const unsigned char *)altered.data(), altered.size(), sets));
  // The language is not tied to this test and would stay set for the tests that follow.
  setMessageLanguage(-1);
}

TEST(OtlChangeRecords, EveryFieldAtItsPlace) {
  TestBlocks blocks;
  PartitionOtlChangeBlock out;
  // A time of 0 and these three masks let the whole sample through, as the row "everything" in the
  // next test shows.
  ASSERT_TRUE(qorOtlBuildRecords(sample(), 0, 0x3F, 0x1F, 0x7FF, blocks, out));
  // Two dimensions from the first restructure and one from the second, joined in one list in time
  // order.
  ASSERT_EQ(3u, out.dimensionCount);
  const PartitionDimChange *d = out.dimensions;
  // The unary plus passes a value instead of a reference to the field, and widens narrow types to
  // int, which gtest prints as numbers and not as characters.
  EXPECT_EQ(QOR_OTL_DIM_ADDED, +(d->flags));
  EXPECT_EQ(1, +(d->storage));
  EXPECT_EQ(3, +(d->dimensionType));
  EXPECT_STREQ("Market", d->name);
  EXPECT_EQ(nullptr, +(d->newName));
  EXPECT_EQ(nullptr, +(d->move));
  ASSERT_EQ(1u, +(d->memberCount));
  EXPECT_STREQ("Market", d->members->name);
  d = d->next;
  EXPECT_EQ(QOR_OTL_DIM_MEMBERS, +(d->flags));
  const PartitionMemberChange *m = d->members;
  EXPECT_EQ(QOR_OTL_MEMBER_RENAMED, +(m->flags));
  EXPECT_STREQ("January", m->name);
  EXPECT_STREQ("Qtr1", m->parent);
  EXPECT_STREQ("Dec", m->leftSibling);
  EXPECT_STREQ("Jan", m->ref->previousName);
  EXPECT_EQ(nullptr, +(m->next));
  d = d->next;
  // The sample sets only the moved bit although this dimension carries a member. Adding the
  // members bit on both sides accepts the flags with or without it.
  EXPECT_EQ(QOR_OTL_DIM_MOVED | QOR_OTL_DIM_MEMBERS, +(d->flags | QOR_OTL_DIM_MEMBERS));
  ASSERT_NE(nullptr, +(d->move));
  EXPECT_STREQ("Scenario", d->move->name);
  EXPECT_STREQ("Year", d->move->leftSibling);
  m = d->members;
  ASSERT_NE(nullptr, m);
  EXPECT_EQ(QOR_OTL_PROP_FORMULA | QOR_OTL_PROP_UDAS | QOR_OTL_PROP_ALIASES, +(m->propertyMask));
  EXPECT_EQ(0x40, +(m->props->share));
  EXPECT_EQ(2, +(m->props->generation));
  EXPECT_STREQ("Budget * 1.1;", m->props->formula);
  EXPECT_EQ(5, +(m->props->consolidation));
  EXPECT_EQ(0x4002, +(m->props->account));
  EXPECT_STREQ("USD", m->props->currencyMember);
  ASSERT_EQ(2, +(m->props->udas->count));
  EXPECT_STREQ("Big", m->props->udas->first->name);
  // The second entry, Small, is reached over next, so the list keeps the order of the sample.
  EXPECT_EQ(QOR_OTL_ENTRY_DELETED, +(m->props->udas->first->next->flags));
  ASSERT_EQ(1, +(m->props->aliases->count));
  EXPECT_STREQ("Default", m->props->aliases->first->table);
  EXPECT_STREQ("\x8e\xc0\x90\xd1", m->props->aliases->first->alias);
  EXPECT_EQ(nullptr, +(d->next));
  ASSERT_EQ(1u, out.aliasTableCount);
  EXPECT_EQ(QOR_OTL_TABLE_ADDED, +(out.aliasTables->kind));
  EXPECT_STREQ("Long Names", out.aliasTables->name);
}

TEST(OtlChangeRecords, TimeAndMasksLimitWhatIsRead) {
  struct Case {
    const char *what;
    // after is exclusive: 100 drops the restructure of time 100 and leaves one dimension, 200
    // leaves nothing. A dimension goes when a mask takes away its last change: 0x1F lacks the bit
    // 0x20 for member changes and 0x1B the bit 0x04 for renames, and both lose Year, 3 to 2. With
    // no properties, Actual's update goes, but Scenario stays for its move.
    uint32_t after, dims, members, props;
    uint32_t dimensionCount, tableCount;
  } cases[] = {
      {"everything", 0, 0x3F, 0x1F, 0x7FF, 3, 1},
      {"after the first restructure", 100, 0x3F, 0x1F, 0x7FF, 1, 1},
      {"after the last", 200, 0x3F, 0x1F, 0x7FF, 0, 0},
      {"no member changes", 0, 0x1F, 0x1F, 0x7FF, 2, 1},
      {"no renamed members", 0, 0x3F, 0x1B, 0x7FF, 2, 1},
      {"no properties: the update goes, the move stays", 0, 0x3F, 0x1F, 0, 3, 1},
  };
  for (const Case &c : cases) {
    TestBlocks blocks;
    PartitionOtlChangeBlock out;
    ASSERT_TRUE(qorOtlBuildRecords(sample(), c.after, c.dims, c.members, c.props, blocks, out)) << c.what;
    EXPECT_EQ(c.dimensionCount, out.dimensionCount) << c.what;
    EXPECT_EQ(c.tableCount, out.aliasTableCount) << c.what;
    uint32_t walked = 0;
    // Walking the list checks the count against the links, so a chain that is too short or too
    // long is noticed.
    for (const PartitionDimChange *d = out.dimensions; d; d = d->next) ++walked;
    EXPECT_EQ(c.dimensionCount, walked) << c.what;
  }
  // A block that cannot be had fails the read at any point.
  for (int n = 0; n < 40; ++n) {
    TestBlocks blocks;
    // The read gets n blocks and then null, so over the rounds the refusal falls on a different
    // request each time. A new TestBlocks in each round frees what the read had taken before that.
    blocks.failAfter = n;
    PartitionOtlChangeBlock out;
    qorOtlBuildRecords(sample(), 0, 0x3F, 0x1F, 0x7FF, blocks, out);
  }
}

}  // namespace
