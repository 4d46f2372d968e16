// The cell store in the embedded server: seeded cells, clearing them at once or by a block
// calculation, restructures that carry them, and every way an operation can end without
// changing the database (cancel, failure, a store write that fails, a damaged cell file).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qorapin.h"
#include "test_qorapin_support.h"

#if defined(QORTEST_WITH_OUTLINE)
#include "otl_describe.h"
#include "out_file.h"
#endif

using qortest::messages;

namespace {

// Year is dense, Market sparse; ann designs the database, cal may calculate, ron reads.
const char kCells[] =
    "server DELTA\nuser sup 0xFFFF sup-pw\nuser ann 0 ann-pw\nuser cal 0 cal-pw\nuser ron 0 ron-pw\n"
    "app S\ndb S B\ndbaccess ann S B 0x0137\ndbaccess cal S B 0x0115\ndbaccess ron S B 0x0111\n"
    "outline S B B\n"
    "dim Year time dense\n.Qtr1\n..Jan\n..Feb\n.Qtr2\n"
    "dim Market standard sparse\n.East\n..NR\n.West\n"
    "end\n"
    "cell S B 1 I Jan NR\ncell S B 2 I Feb NR\ncell S B 3 C Qtr1 NR\ncell S B 4 C Jan East\n"
    "cell S B 5 I Qtr2 West\ncell S B 15 C Year Market\n"
    "lro S B 1 ann Jan,NR Check the January figure\nlro S B 3 cal Qtr2,West http://intranet/west\n"
    "globalstate 5 90 60 30 45\n";

const char kAll[] = "Jan|NR|1|I\nJan|East|4|C\nFeb|NR|2|I\nQtr1|NR|3|C\nQtr2|West|5|I\nYear|Market|15|C\n";

class CellsTest : public ::testing::Test {
 protected:
  qortest::Store store{"server DELTA\n"};
  qortest::Library lib;

  void SetUp() override {
    ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(), kCells));
    QorTestSetProcess(0, 0);
  }
  void TearDown() override {
    QorTestSetProcess(QOR_PROCESS_DEFAULT, 0);
    QorTestFailCall(nullptr, 0);
  }
  QORHCTX active(const char *user) {
    QORHCTX ctx = 0;
    uint16_t access = 0;
    std::string pw = std::string(user) + "-pw";
    EXPECT_EQ(0, QorLogin(lib.inst, "DELTA", user, pw.c_str(), &access, &ctx)) << user;
    EXPECT_EQ(0, QorSetActive(ctx, "S", "B", &access));
    return ctx;
  }
  // The cells in key order (table order of the members as seeded), or "damaged".
  std::string cells() {
    char text[4096] = "";
    uint32_t needed = 0;
    if (QorTestReadCells("DELTA", "S", "B", text, sizeof text, &needed)) return "damaged";
    EXPECT_LT(needed, sizeof text);
    return text;
  }
  std::string path(const char *file) { return store.store + "DELTA\\app\\S\\B\\" + file; }
  QORSTS pollToEnd(QORHCTX ctx) {
    QORPROCSTATE state = {};
    for (;;) {
      QORSTS st = QorGetProcessState(ctx, &state);
      if (st != 0 || state.running == 0) return st;
      Sleep(10);
    }
  }
  QORSTS calc(QORHCTX ctx, const char *text) {
    if (QORSTS st = QorBeginCalc(ctx, 1)) return st;
    if (QORSTS st = QorSendString(ctx, text)) return st;
    return QorEndCalc(ctx);
  }
  // The call's status; a refusal must have sent a level-4 message first.
  QORSTS refused(QORSTS st) {
    EXPECT_FALSE(messages().empty());
    if (!messages().empty()) {
      EXPECT_EQ(4, messages().back().level);
    }
    messages().clear();
    return st;
  }
};

TEST_F(CellsTest, ClearsRemoveWhatTheyName) {
  EXPECT_EQ(kAll, cells()) << "seeded in key order";
  struct Row {
    const char *text;  // null: QorClearDatabase
    const char *left;
  } rows[] = {
      {nullptr, ""},
      // Cells of East and Market (sparse, with children) go; Qtr1 has children but is dense.
      {"CLEARBLOCK UPPER;", "Jan|NR|1|I\nFeb|NR|2|I\nQtr1|NR|3|C\nQtr2|West|5|I\n"},
      {"CLEARBLOCK NONINPUT;", "Jan|NR|1|I\nFeb|NR|2|I\nQtr2|West|5|I\n"},
      {"  clearblock\r\n upper ;", "Jan|NR|1|I\nFeb|NR|2|I\nQtr1|NR|3|C\nQtr2|West|5|I\n"},
  };
  for (const Row &row : rows) {
    ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(), kCells));
    QORHCTX ann = active("ann");
    if (row.text) {
      ASSERT_EQ(0, calc(ann, row.text)) << row.text;
      EXPECT_EQ(0, pollToEnd(ann));
    } else {
      ASSERT_EQ(0, QorClearDatabase(ann));
    }
    EXPECT_EQ(row.left, cells()) << (row.text ? row.text : "clear");
    QorLogout(ann);
  }

  // A statement the server does not run is refused and changes nothing, whatever comes
  // before it; so is an empty text, and a text sent with nothing open.
  ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(), kCells));
  QORHCTX ann = active("ann");
  messages().clear();
  for (const char *text : {"AGG(Year);", "CLEARBLOCK UPPER; CLEARDATA Jan;", "CALC DIM(Nowhere);", "CALC ALL", ""})
    EXPECT_EQ(QOR_STS_NOT_DONE, refused(calc(ann, text))) << text;
  EXPECT_EQ(QOR_STS_NO_REPORT, refused(QorSendString(ann, "CLEARBLOCK UPPER;")));
  EXPECT_EQ(QOR_STS_NO_REPORT, refused(QorEndCalc(ann)));
  EXPECT_EQ(kAll, cells());
}

TEST_F(CellsTest, ClearsNeedTheirRightsAndALoadedDatabase) {
  QORHCTX ron = active("ron"), cal = active("cal"), ann = active("ann");
  messages().clear();
  EXPECT_EQ(QOR_STS_ACCESS, refused(QorClearDatabase(ron))) << "clearing is writing";
  EXPECT_EQ(QOR_STS_ACCESS, refused(QorBeginCalc(ron, 1)));
  ASSERT_EQ(0, calc(cal, "CLEARBLOCK NONINPUT;")) << "a calculating user may clear blocks";
  EXPECT_EQ(0, pollToEnd(cal));
  ASSERT_EQ(0, QorUnloadDatabase(ann, "S", "B"));
  EXPECT_EQ(QOR_STS_NOT_LOADED, refused(QorClearDatabase(ann)));
  EXPECT_EQ("Jan|NR|1|I\nFeb|NR|2|I\nQtr2|West|5|I\n", cells());
  // Clearing all data takes what clearing blocks takes, not design rights.
  ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(), kCells));
  cal = active("cal");
  ASSERT_EQ(0, QorClearDatabase(cal));
  EXPECT_EQ("", cells());
}

TEST_F(CellsTest, CancelledFailedOrUnstoredOperationsKeepTheCells) {
  QORHCTX ann = active("ann");
  const std::string outline = qortest::readText(qortest::objectPath("DELTA", QOR_OBJ_OUTLINE, "S", "B", "B"));
  // Cancelled while it runs.
  QorTestSetProcess(10000, 0);
  ASSERT_EQ(0, calc(ann, "CLEARBLOCK UPPER;"));
  EXPECT_EQ(QOR_STS_BUSY, QorClearDatabase(ann)) << "one operation at a time";
  EXPECT_EQ(kAll, cells()) << "nothing is stored while it runs";
  EXPECT_EQ(0, QorCancelProcess(ann));
  EXPECT_EQ(kAll, cells());
  ASSERT_EQ(0, qORRestructure(ann, 0, 2));
  EXPECT_EQ(0, QorCancelProcess(ann));
  EXPECT_EQ(kAll, cells()) << "a cancelled restructure keeps the cells";
  EXPECT_EQ(outline, qortest::readText(qortest::objectPath("DELTA", QOR_OBJ_OUTLINE, "S", "B", "B"))) << "and the outline";
  // Failed at its end.
  QorTestSetProcess(20, 1);
  ASSERT_EQ(0, calc(ann, "CLEARBLOCK NONINPUT;"));
  messages().clear();
  EXPECT_EQ(QOR_STS_PROCESS, refused(pollToEnd(ann)));
  EXPECT_EQ(kAll, cells());
  // Its result cannot be stored: the store stays as it was.
  QorTestSetProcess(20, 0);
  ASSERT_EQ(0, qORRestructure(ann, 0, 2));
  QorTestFailCall("store:step", 1);
  EXPECT_EQ(QOR_STS_STORE, refused(pollToEnd(ann)));
  QorTestFailCall("store:step", 0);
  EXPECT_EQ(kAll, cells());
  EXPECT_EQ(outline, qortest::readText(qortest::objectPath("DELTA", QOR_OBJ_OUTLINE, "S", "B", "B")));
  // Completed: stored at its end.
  ASSERT_EQ(0, qORRestructure(ann, 0, 2));
  EXPECT_EQ(kAll, cells());
  EXPECT_EQ(0, pollToEnd(ann));
  EXPECT_EQ("", cells());
}

TEST_F(CellsTest, ADamagedCellFileIsRefusedAndKept) {
  QORHCTX ann = active("ann");
  const std::string good = qortest::readText(path("cells.dat"));
  for (std::string bad : {good.substr(0, good.size() - 3), good.substr(0, 10), std::string("QCEL")}) {
    qortest::writeText(path("cells.dat"), bad);
    messages().clear();
    EXPECT_EQ(QOR_STS_STORE, refused(QorClearDatabase(ann)));
    EXPECT_EQ(QOR_STS_STORE, refused(calc(ann, "CLEARBLOCK UPPER;")));
    EXPECT_EQ(bad, qortest::readText(path("cells.dat")));
  }
  std::string altered = good;
  altered[good.size() / 2] ^= 1;
  qortest::writeText(path("cells.dat"), altered);
  EXPECT_EQ(QOR_STS_STORE, refused(QorClearDatabase(ann)));
  EXPECT_EQ(altered, qortest::readText(path("cells.dat")));
}

// Linked objects of the active database, for its designers only.
TEST_F(CellsTest, LinkedObjectsOfTheActiveDatabase) {
  QORHCTX ron = active("ron"), ann = active("ann");
  uint16_t count = 0;
  QORLROINFO *list = nullptr;
  messages().clear();
  EXPECT_EQ(QOR_STS_ACCESS, refused(QorListLinkedObjects(ron, &count, &list))) << "a reader";
  ASSERT_EQ(0, QorListLinkedObjects(ann, &count, &list));
  ASSERT_EQ(2, count);
  EXPECT_STREQ("Jan, NR", list[0].cell);
  EXPECT_EQ(QOR_LRO_NOTE, list[0].kind);
  EXPECT_STREQ("ann", list[0].user);
  EXPECT_STREQ("Check the January figure", list[0].text);
  EXPECT_EQ(QOR_LRO_ADDRESS, list[1].kind);
  QorFree(lib.inst, list);
  QORHCTX sup = 0;
  uint16_t access = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "DELTA", "sup", "sup-pw", &access, &sup));
  messages().clear();
  EXPECT_EQ(QOR_STS_NO_ACTIVE, refused(QorListLinkedObjects(sup, &count, &list))) << "no active database";
  EXPECT_EQ(QOR_STS_ARGUMENT, refused(QorListLinkedObjects(ann, nullptr, &list)));
  EXPECT_EQ(0, qortest::liveBlocks());
}

// Server-wide settings: supervisors only; the idle check may not exceed a non-zero idle time.
TEST_F(CellsTest, ServerSettingsAreForSupervisors) {
  QORHCTX sup = 0, ann = active("ann");
  uint16_t access = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "DELTA", "sup", "sup-pw", &access, &sup));
  QORGLOBALSTATE *state = nullptr;
  messages().clear();
  EXPECT_EQ(QOR_STS_ACCESS, refused(QorGetGlobalState(ann, &state)));
  EXPECT_EQ(nullptr, state);
  ASSERT_EQ(0, QorGetGlobalState(sup, &state));
  EXPECT_EQ(5, state->loginAttempts);
  EXPECT_EQ(90u, state->idleLogoff);
  EXPECT_EQ(60u, state->idleCheck);
  EXPECT_EQ(30, state->passwordDays);
  EXPECT_EQ(45, state->inactiveDays);
  EXPECT_EQ(QOR_STS_ACCESS, refused(QorSetGlobalState(ann, state)));
  EXPECT_EQ(QOR_STS_ARGUMENT, refused(QorGetGlobalState(sup, nullptr)));
  EXPECT_EQ(QOR_STS_ARGUMENT, refused(QorSetGlobalState(sup, nullptr)));
  struct Row {
    uint32_t logoff, check;
    QORSTS status;
  } rows[] = {{60, 120, QOR_STS_ARGUMENT}, {0, 120, 0}, {60, 0, 0}, {120, 60, 0}};
  for (const Row &r : rows) {
    state->idleLogoff = r.logoff;
    state->idleCheck = r.check;
    EXPECT_EQ(r.status, r.status ? refused(QorSetGlobalState(sup, state)) : QorSetGlobalState(sup, state));
  }
  QorFree(lib.inst, state);
  ASSERT_EQ(0, QorGetGlobalState(sup, &state));
  EXPECT_EQ(120u, state->idleLogoff);
  EXPECT_EQ(60u, state->idleCheck);
  EXPECT_EQ(5, state->loginAttempts);
  QorFree(lib.inst, state);
  EXPECT_EQ(0, qortest::liveBlocks());
}

#if defined(QORTEST_WITH_OUTLINE)
// The put outline renames Jan to January and drops Feb; the restructure's option decides
// what else stays.
TEST_F(CellsTest, RestructureCarriesCellsByOption) {
  const std::vector<std::string> described = {"dim Year time dense", ".Qtr1", "..January", ".Qtr2",
                                              "dim Market standard sparse", ".East", "..NR", ".West"};
  struct Row {
    uint16_t option;
    const char *left;
  } rows[] = {
      {1, "January|NR|1|I\nJanuary|East|4|C\nQtr1|NR|3|C\nQtr2|West|5|I\nYear|Market|15|C\n"},
      {6, "January|NR|1|I\nJanuary|East|4|C\nQtr1|NR|3|C\nQtr2|West|5|I\nYear|Market|15|C\n"},
      {3, "January|NR|1|I\nQtr2|West|5|I\n"},
      {4, "January|NR|1|I\nQtr2|West|5|I\n"},
      {2, ""},
  };
  for (const Row &row : rows) {
    ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(), kCells));
    OutlineDocument *doc = nullptr;
    std::string error;
    ASSERT_TRUE(otlDescribeOutline(described, "B", &doc, &error)) << error;
    doc->changeTracking = 1;
    OutlineMember *january = doc->root->firstChild->firstChild->firstChild;
    ASSERT_STREQ("January", january->name);
    ASSERT_EQ(0, outLogRenameMember(doc, january, "Jan"));
    const std::string outside = qortest::outsidePath();
    ASSERT_EQ(0, outWriteOutlineFile(doc, doc->root, outside.c_str()));
    ASSERT_TRUE(qortest::copyIntoStore(outside, qortest::objectPath("DELTA", QOR_OBJ_OUTLINE, "S", "B", "B")));
    otlFreeDescribed(doc);
    QORHCTX ann = active("ann");
    ASSERT_EQ(0, qORRestructure(ann, 0, row.option));
    EXPECT_EQ(0, pollToEnd(ann));
    EXPECT_EQ(row.left, cells()) << "option " << row.option;
    QorLogout(ann);
  }
}
#endif

}  // namespace

// The attribute calculations dimension an outline with attribute dimensions carries holds no
// cells, as the attribute dimensions do not: a cell names the stored dimensions only.
TEST(CellsOfAttributeOutlines, NameTheStoredDimensionsOnly) {
  qortest::Store attributes{"server EPSILON\n"};
  const char fixture[] =
      "server EPSILON\nuser sup 0xFFFF sup-pw\napp S\ndb S A\noutline S A A\n"
      "dim Year time dense\n.Qtr1\n..Jan\n"
      "dim Product standard sparse\n.Yuzu attr=190\n"
      "dim Volume attribute:numeric\n.Small\n..190\n"
      "end\n"
      "cell S A 7 I Jan Yuzu\n";
  ASSERT_EQ(0, QorTestSeedStore(attributes.store.c_str(), fixture));
  char text[256] = "";
  uint32_t needed = 0;
  ASSERT_EQ(0, QorTestReadCells("EPSILON", "S", "A", text, sizeof text, &needed));
  EXPECT_EQ("Jan|Yuzu|7|I\n", std::string(text));
}
