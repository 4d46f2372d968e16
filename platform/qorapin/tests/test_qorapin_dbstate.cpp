// The database state record through the real DLL: the linked currency database a fixture
// sets, read access, and the usual refusals.
#include <gtest/gtest.h>
#include <windows.h>

#include "qorapin.h"
#include "test_qorapin_support.h"

namespace {

const char kStateFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user bob 0 bob-pw
user carl 0 carl-pw
app Sample
db Sample Basic
db Sample Interim
dbaccess bob Sample Basic 0x0111
currency Sample Basic Interim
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
  ASSERT_EQ(0, QorGetDatabaseState(bob, "Sample", "Basic", &state));
  EXPECT_STREQ("Interim", state->currencyDatabase);
  EXPECT_STREQ("Interim", (const char *)state + 100);
  EXPECT_EQ(0u, state->volumeCount);
  EXPECT_EQ(0, QorFree(lib.inst, state));
  ASSERT_EQ(0, QorGetDatabaseState(admin, "Sample", "Interim", &state));
  EXPECT_STREQ("", state->currencyDatabase);
  QorFree(lib.inst, state);

  state = (QORDBSTATE *)1;
  EXPECT_EQ(QOR_STS_ACCESS, QorGetDatabaseState(carl, "Sample", "Basic", &state));
  EXPECT_EQ(nullptr, state);
  EXPECT_EQ(QOR_STS_NO_DB, QorGetDatabaseState(admin, "Sample", "Nothing", &state));
  EXPECT_EQ(QOR_STS_NO_APP, QorGetDatabaseState(admin, "Nothing", "Basic", &state));
  EXPECT_EQ(QOR_STS_ARGUMENT, QorGetDatabaseState(admin, "Sample", "Basic", nullptr));
}
