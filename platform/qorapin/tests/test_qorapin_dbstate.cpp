// The database state record through the real DLL: the linked currency database a fixture
// sets, read access, and the usual refusals.
#include <gtest/gtest.h>
#include <windows.h>

#include "qorapin.h"
#include "test_qorapin_support.h"

namespace {

// bob holds an access line on Brews and carl holds none, so one fixture shows both the granted
// read and the refused one. Brews alone has a currency line, and Interim stands for a database
// without a link.
const char kStateFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user bob 0 bob-pw
user carl 0 carl-pw
app Retail
db Retail Brews
db Retail Interim
dbaccess bob Retail Brews 0x0111
currency Retail Brews Interim
)";

}  // namespace

TEST(QorDatabaseState, NamesTheLinkedCurrencyDatabase) {
  qortest::Store store(kStateFixture);
  qortest::Library lib;
  QORHCTX admin = 0, bob = 0, carl = 0;
  uint16_t access = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", &access, &admin));
  ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "bob", "bob-pw", &access, &bob));
  ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "carl", "carl-pw", &access, &carl));

  QORDBSTATE *state = nullptr;
  ASSERT_EQ(0, QorGetDatabaseState(bob, "Retail", "Brews", &state));
  EXPECT_STREQ("Interim", state->currencyDatabase);
  // Reading through the raw offset pins the layout: the linked name has to begin at byte 100 of
  // the record. A field added or resized before it would pass the line above and fail here.
  EXPECT_STREQ("Interim", (const char *)state + 100);
  EXPECT_EQ(0u, state->volumeCount);
  EXPECT_EQ(0, QorFree(lib.inst, state));
  ASSERT_EQ(0, QorGetDatabaseState(admin, "Retail", "Interim", &state));
  EXPECT_STREQ("", state->currencyDatabase);
  QorFree(lib.inst, state);

  // The pointer starts as a non-null dummy, so the null check below proves that the refused call
  // cleared the output itself.
  state = (QORDBSTATE *)1;
  EXPECT_EQ(QOR_STS_ACCESS, QorGetDatabaseState(carl, "Retail", "Brews", &state));
  EXPECT_EQ(nullptr, state);
  EXPECT_EQ(QOR_STS_NO_DB, QorGetDatabaseState(admin, "Retail", "Nothing", &state));
  EXPECT_EQ(QOR_STS_NO_APP, QorGetDatabaseState(admin, "Nothing", "Brews", &state));
  EXPECT_EQ(QOR_STS_ARGUMENT, QorGetDatabaseState(admin, "Retail", "Brews", nullptr));
}

namespace {

// Rates carries dbtype 1 and Other has no dbtype line. The tests below link Brews to Rates with
// success and to Other with a refusal, so this difference must stay.
const char kSettingsFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user bob 0 bob-pw
app Retail
db Retail Brews
db Retail Rates
db Retail Other
dbtype Retail Rates 1
dbaccess bob Retail Brews 0x0111
)";

// A logged-in supervisor and a reader on the settings fixture.
struct SettingsServer {
  qortest::Store store{kSettingsFixture};
  qortest::Library lib;
  QORHCTX admin = 0, bob = 0;
  // The checks are EXPECT because the fatal ASSERT macros return from the function and can't be
  // used in a constructor.
  SettingsServer() {
    uint16_t access = 0;
    EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", &access, &admin));
    EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", "bob", "bob-pw", &access, &bob));
  }
  // The stored record of Retail:Brews as bytes.
  std::string stored() {
    QORDBSTATE *s = nullptr;
    if (QorGetDatabaseState(admin, "Retail", "Brews", &s) != 0) return std::string();
    // The length comes from the record's own volume count, and the explicit size keeps zero bytes
    // inside the string, so two results compare byte for byte, volumes included. A failed read
    // gives an empty string instead.
    std::string bytes((const char *)s, QOR_DBSTATE_SIZE(s->volumeCount));
    QorFree(lib.inst, s);
    return bytes;
  }
  // A record of n volumes from the library, its fixed part as stored.
  QORDBSTATE *withVolumes(uint32_t n) {
    QORDBSTATE *read = nullptr, *rec = nullptr;
    EXPECT_EQ(0, QorGetDatabaseState(admin, "Retail", "Brews", &read));
    // The block comes from QorAlloc because the library has to know its size to check volumeCount
    // against it; the refusal cases rely on that.
    EXPECT_EQ(0, QorAlloc(lib.inst, QOR_DBSTATE_SIZE(n), (void **)&rec));
    // The copy takes the fixed part alone, so volumes already stored are not carried over. The
    // count must be set after it, or the stored count would come back.
    memcpy(rec, read, sizeof *rec);
    QorFree(lib.inst, read);
    rec->volumeCount = n;
    QORDBVOLUME *v = (QORDBVOLUME *)(rec + 1);
    for (uint32_t i = 0; i < n; ++i) {
      memset(&v[i], 0, sizeof v[i]);
      snprintf(v[i].name, sizeof v[i].name, "D%u:", i);
      v[i].partitionSize = 0;
      v[i].fileType = 3;
      // This is the largest accepted file size: a refusal case adds one and expects an error.
      // Entries built here must be valid, since each case spoils a single thing.
      v[i].fileSize = 2097152;
    }
    return rec;
  }
};

// Looks through the messages collected so far, so a caller has to clear them before the call it
// wants to judge.
bool refusedAtLevel4() {
  for (const qortest::Message &m : qortest::messages())
    if (m.number == QOR_STS_DB_SETTING && m.level == 4) return true;
  return false;
}

}  // namespace

TEST(QorDatabaseSettings, ANeverSetDatabaseReadsTheDefaults) {
  SettingsServer s;
  QORDBSTATE *st = nullptr;
  ASSERT_EQ(0, QorGetDatabaseState(s.bob, "Retail", "Brews", &st));
  EXPECT_EQ(1, st->mayStart);
  // The cache size is in bytes: 3072 * 1024 is 3145728, and the refusal cases reject 3071 * 1024.
  EXPECT_EQ(3072u * 1024, st->dataCacheSize);
  EXPECT_EQ(8192u, st->indexPageSize);
  EXPECT_EQ(1, st->ioAccessMode);
  EXPECT_EQ(1, st->isolation);
  EXPECT_EQ(0u, st->volumeCount);
  // The defaults themselves pass the server's own checks.
  EXPECT_EQ(0, QorSetDatabaseState(s.admin, "Retail", "Brews", st));
  QorFree(s.lib.inst, st);
}

TEST(QorDatabaseSettings, ARecordWithVolumesAndCurrencyRoundTrips) {
  SettingsServer s;
  QORDBSTATE *rec = s.withVolumes(2);
  strcpy(rec->description, "Plan");
  rec->dataCacheSize = 0xFFFFFFFFu;
  rec->lockWait = 2147483;
  strcpy(rec->currencyDatabase, "rates");  // letter case of the link is the server's
  QORDBVOLUME *v = (QORDBVOLUME *)(rec + 1);
  v[1].partitionSize = 8192;
  v[1].fileType = 1;
  v[1].fileSize = 8192;
  ASSERT_EQ(0, QorSetDatabaseState(s.admin, "Retail", "Brews", rec));
  QorFree(s.lib.inst, rec);

  QORDBSTATE *back = nullptr;
  ASSERT_EQ(0, QorGetDatabaseState(s.bob, "Retail", "Brews", &back));
  EXPECT_STREQ("Plan", back->description);
  EXPECT_EQ(0xFFFFFFFFu, back->dataCacheSize);
  EXPECT_EQ(2147483u, back->lockWait);
  // The link was sent as rates and comes back in the spelling the database was created with.
  EXPECT_STREQ("Rates", back->currencyDatabase);
  ASSERT_EQ(2u, back->volumeCount);
  const QORDBVOLUME *bv = (const QORDBVOLUME *)(back + 1);
  EXPECT_STREQ("D1:", bv[1].name);
  EXPECT_EQ(8192.0, bv[1].partitionSize);
  EXPECT_EQ(1, bv[1].fileType);
  EXPECT_EQ(8192u, bv[1].fileSize);
  QorFree(s.lib.inst, back);

  // Every volume deleted: a lone 280-byte record with count 0, and the link cleared.
  QORDBSTATE *none = s.withVolumes(0);
  none->currencyDatabase[0] = 0;
  ASSERT_EQ(0, QorSetDatabaseState(s.admin, "Retail", "Brews", none));
  QorFree(s.lib.inst, none);
  std::string bytes = s.stored();
  ASSERT_EQ(280u, bytes.size());
  EXPECT_EQ(0, bytes[100]);
}

TEST(QorDatabaseSettings, RefusalsKeepTheStoredRecord) {
  struct Case {
    const char *what;
    void (*spoil)(QORDBSTATE *);
  };
  // Each case spoils one thing in a valid one-volume record. With a block sized for one volume, a
  // count of 2 claims more than was allocated and 0 claims less, and both are refused.
  const Case cases[] = {
      {"count above the block", [](QORDBSTATE *r) { r->volumeCount = 2; }},
      {"count below the block", [](QORDBSTATE *r) { r->volumeCount = 0; }},
      {"data cache below 3072 KB", [](QORDBSTATE *r) { r->dataCacheSize = 3071u * 1024; }},
      {"index page above 8 KB", [](QORDBSTATE *r) { r->indexPageSize = 9 * 1024; }},
      {"wait above 2147483", [](QORDBSTATE *r) { r->lockWait = 2147484; }},
      {"unknown access", [](QORDBSTATE *r) { r->minimumAccess = 0x0112; }},
      {"unknown I/O mode", [](QORDBSTATE *r) { r->ioAccessMode = 3; }},
      {"description without end", [](QORDBSTATE *r) { memset(r->description, 'x', sizeof r->description); }},
      {"link without end", [](QORDBSTATE *r) { memset(r->currencyDatabase, 'x', sizeof r->currencyDatabase); }},
      {"link to a normal database", [](QORDBSTATE *r) { strcpy(r->currencyDatabase, "Other"); }},
      {"link to a missing database", [](QORDBSTATE *r) { strcpy(r->currencyDatabase, "Gone"); }},
      {"file size above 2097152 KB", [](QORDBSTATE *r) { ((QORDBVOLUME *)(r + 1))->fileSize = 2097153; }},
      {"partition below 8192 KB", [](QORDBSTATE *r) { ((QORDBVOLUME *)(r + 1))->partitionSize = 1024; }},
      {"file type 4", [](QORDBSTATE *r) { ((QORDBVOLUME *)(r + 1))->fileType = 4; }},
      {"volume without name", [](QORDBSTATE *r) { ((QORDBVOLUME *)(r + 1))->name[0] = 0; }},
  };
  SettingsServer s;
  const std::string before = s.stored();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QORDBSTATE *rec = s.withVolumes(1);
    c.spoil(rec);
    // Without this, a level-4 message left by the previous case would satisfy the check for this
    // one.
    qortest::messages().clear();
    EXPECT_EQ(QOR_STS_DB_SETTING, QorSetDatabaseState(s.admin, "Retail", "Brews", rec));
    EXPECT_TRUE(refusedAtLevel4());
    QorFree(s.lib.inst, rec);
    EXPECT_EQ(before, s.stored());
  }
  // A record of the caller's own with volumes: its size is unknown, so only count 0 passes.
  QORDBSTATE own;
  QORDBSTATE *read = nullptr;
  ASSERT_EQ(0, QorGetDatabaseState(s.admin, "Retail", "Brews", &read));
  own = *read;
  QorFree(s.lib.inst, read);
  own.volumeCount = 1;
  EXPECT_EQ(QOR_STS_DB_SETTING, QorSetDatabaseState(s.admin, "Retail", "Brews", &own));
  own.volumeCount = 0;
  EXPECT_EQ(0, QorSetDatabaseState(s.admin, "Retail", "Brews", &own));
  // Two entries for one volume in other letter case.
  QORDBSTATE *twice = s.withVolumes(2);
  // The first entry is named D0:, so this makes a duplicate that differs in letter case alone.
  strcpy(((QORDBVOLUME *)(twice + 1))[1].name, "d0:");
  EXPECT_EQ(QOR_STS_DB_SETTING, QorSetDatabaseState(s.admin, "Retail", "Brews", twice));
  QorFree(s.lib.inst, twice);
}

TEST(QorDatabaseSettings, ASetNeedsDesignAccessAndAServer) {
  SettingsServer s;
  QORDBSTATE *rec = nullptr;
  ASSERT_EQ(0, QorGetDatabaseState(s.bob, "Retail", "Brews", &rec));
  // The record was just read from the server and is valid, so the refusal comes from bob's 0x0111,
  // which lets him read but not write.
  EXPECT_EQ(QOR_STS_ACCESS, QorSetDatabaseState(s.bob, "Retail", "Brews", rec));
  EXPECT_EQ(QOR_STS_CONTEXT, QorSetDatabaseState(s.lib.local, "Retail", "Brews", rec));
  EXPECT_EQ(QOR_STS_NO_DB, QorSetDatabaseState(s.admin, "Retail", "Gone", rec));
  EXPECT_EQ(QOR_STS_ARGUMENT, QorSetDatabaseState(s.admin, "Retail", "Brews", nullptr));
  QorFree(s.lib.inst, rec);
}
