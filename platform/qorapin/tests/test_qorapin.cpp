// Library set-up over the real DLL: the initialisation record, callbacks, local contexts,
// the journal and injected failures.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qorapin.h"
#include "test_qorapin_support.h"

namespace {

// Each row breaks at most one thing in a record that otherwise passes, so a wrong status points at
// one check: the version, or the tag or size of the second record. Leaving the second record out
// is accepted.
TEST(QorSetup, InitRecordIsCheckedField) {
  struct Row {
    const char *what;
    uint32_t version;
    bool withEx;
    uint16_t tag;
    uint32_t size;
    QORSTS expected;
  } rows[] = {
      {"console's record", QOR_API_VERSION, true, QOR_INITEX_TAG, QOR_INITEX_SIZE, 0},
      {"no second record", QOR_API_VERSION, false, 0, 0, 0},
      {"older version", 0x50000, true, QOR_INITEX_TAG, QOR_INITEX_SIZE, QOR_STS_NOT_INIT},
      {"second record of another size", QOR_API_VERSION, true, QOR_INITEX_TAG, 12, QOR_STS_NOT_INIT},
      {"second record of another tag", QOR_API_VERSION, true, 1, QOR_INITEX_SIZE, QOR_STS_NOT_INIT},
  };
  for (const Row &row : rows) {
    QORINITEX ex = {row.tag, row.size, 0, QOR_INITEX_OPTIONS};
    QORINIT init = qortest::consoleInit();
    init.version = row.version;
    // The record holds only a pointer to ex, so ex has to stay in scope until QorInit returns.
    init.initEx = row.withEx ? &ex : nullptr;
    // Starts at a value that is neither 0 nor set by the test again, so the refused rows show that
    // QorInit itself writes 0: with size 12 the handle goes from 99 to 0.
    QORHINST inst = 99;
    EXPECT_EQ(row.expected, QorInit(&init, &inst)) << row.what;
    if (row.expected == 0) {
      EXPECT_NE(0u, inst) << row.what;
      EXPECT_EQ(0, QorTerm(inst)) << row.what;
    } else {
      EXPECT_EQ(0u, inst) << row.what;
    }
  }
  QORHINST inst = 0;
  // A null record gets the argument status, unlike a record that is present but refused.
  EXPECT_EQ(QOR_STS_ARGUMENT, QorInit(nullptr, &inst));
  EXPECT_EQ(QOR_STS_NOT_INIT, QorTerm(0));
}

TEST(QorSetup, BlocksComeFromTheCallbacksAndGoBackThroughQorFree) {
  qortest::Library lib;
  void *block = nullptr;
  ASSERT_EQ(0, QorAlloc(lib.inst, 40, &block));
  EXPECT_EQ(1, qortest::liveBlocks());
  EXPECT_EQ(0, QorFree(lib.inst, block));
  EXPECT_EQ(0, qortest::liveBlocks());
  EXPECT_EQ(QOR_STS_MEMORY, QorAlloc(lib.inst, 0, &block)) << "size 0 gives no block";
  EXPECT_EQ(0, QorFree(lib.inst, nullptr));
}

TEST(QorSetup, LocalContextsBelongToTheirInstance) {
  qortest::Library a, b;
  QORHCTX ctx = 0;
  ASSERT_EQ(0, QorCreateLocalContext(a.inst, "", "", &ctx));
  EXPECT_NE(0u, ctx);
  // The refusal must leave the context intact, since the owner's delete on the next line still
  // succeeds.
  EXPECT_EQ(QOR_STS_CONTEXT, QorDeleteLocalContext(b.inst, ctx));
  EXPECT_EQ(0, QorDeleteLocalContext(a.inst, ctx));
  EXPECT_EQ(QOR_STS_CONTEXT, QorDeleteLocalContext(a.inst, ctx)) << "deleted twice";
  EXPECT_EQ(QOR_STS_NOT_INIT, QorCreateLocalContext(0, "", "", &ctx));
}

TEST(QorSetup, InjectedFailuresHitOnlyTheirCallAndAreJournalled) {
  QorTestClearJournal();
  QorTestFailCall("QorInit", QOR_STS_NOT_INIT);
  QorTestFailCall("qORSetLocale", 3);
  QORINIT init = qortest::consoleInit();
  QORHINST inst = 0;
  EXPECT_EQ(QOR_STS_NOT_INIT, QorInit(&init, &inst));
  EXPECT_EQ(3, qORSetLocale());
  // A null name withdraws both injected failures, so the same call returns 0 again below.
  QorTestFailCall(nullptr, 0);
  EXPECT_EQ(0, qORSetLocale());
  // One line per call, in call order, with the status returned; the comparison is exact, which is
  // why the journal is cleared first.
  EXPECT_EQ("QorInit 1051002\nqORSetLocale 3\nqORSetLocale 0\n", qortest::journal());
}

}  // namespace

namespace {

// The delay setting names calls exactly; every delayed call leaves a journal line.
TEST(QorSetup, DelaySettingHoldsBackOnlyTheNamedCalls) {
  // A setting is a comma-separated list of name:number. The third row holds names one letter
  // shorter and one longer than the call, so matching by prefix would fail it; a number of 0 or
  // none gives no delay line.
  struct Row {
    const char *setting;
    const char *expected;
  } rows[] = {
      {"qORSetLocale:1", "~delay qORSetLocale 1\nqORSetLocale 0\n"},
      {"QorInit:5,qORSetLocale:2", "~delay qORSetLocale 2\nqORSetLocale 0\n"},
      {"qORSetLocal:1,qORSetLocaleX:1", "qORSetLocale 0\n"},
      {"qORSetLocale:0", "qORSetLocale 0\n"},
      {"qORSetLocale", "qORSetLocale 0\n"},
  };
  for (const Row &row : rows) {
    SetEnvironmentVariableA("QORAPIN_DELAY", row.setting);
    QorTestClearJournal();
    EXPECT_EQ(0, qORSetLocale()) << row.setting;
    EXPECT_EQ(row.expected, qortest::journal()) << row.setting;
  }
  // Passing null removes the variable, which would otherwise stay set for later tests in this
  // process.
  SetEnvironmentVariableA("QORAPIN_DELAY", nullptr);
}

}  // namespace
