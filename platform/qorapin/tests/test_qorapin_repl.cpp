// Replication between databases on two servers of one store: put and get through areas,
// member mappings and area mappings, all cells against changed cells, data times, and runs
// that are cancelled, fail, are refused or lack rights, which leave the target as it was.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "qorapin.h"
#include "test_qorapin_support.h"

using qortest::messages;

namespace {

const char kOutline[] =
    "dim Year time dense\n.Qtr1\n..Jan\n..Feb\n.Qtr2\n"
    "dim Market standard sparse\n.East\n.Ost\n.West\n"
    "end\n";

// ALPHA's Retail Src sends to BETA's Other T1..T6, one partition each.
struct Target {
  const char *what;
  const char *source;  // the source's record lines
  const char *target;  // the target's
  const char *cells;   // the target's cells after putting all, sorted lines
};

const Target kTargets[] = {
    {"the same area on both sides", "  login part part-pw\n  area East,\n", "  login ann ann-pw\n  area East,\n",
     "Feb|East|2|I\nJan|East|1|I\nJan|West|9|I\nQtr1|East|3|C\n"},
    {"a member mapping of the partition", "  login part part-pw\n  area East,\n  map East Ost\n",
     "  login ann ann-pw\n  area Ost,\n  map East Ost\n",
     "Feb|Ost|2|I\nJan|Ost|1|I\nJan|West|9|I\nQtr1|Ost|3|C\nQtr2|East|8|I\n"},
    {"the area's mapping before the partition's",
     "  login part part-pw\n  area East,\n  map East West\n  areamap 0 East Ost\n",
     "  login ann ann-pw\n  area Ost,\n  map East West\n  areamap 0 East Ost\n",
     "Feb|Ost|2|I\nJan|Ost|1|I\nJan|West|9|I\nQtr1|Ost|3|C\nQtr2|East|8|I\n"},
    {"a narrower target area", "  login part part-pw\n  area East,\n", "  login ann ann-pw\n  area Jan, East,\n",
     "Jan|East|1|I\nJan|West|9|I\nQtr2|East|8|I\n"},
    {"a wrong stored password", "  login part wrong-pw\n  area East,\n", "  login ann ann-pw\n  area East,\n", nullptr},
    {"a log-in that may only read the target", "  login reader reader-pw\n  area East,\n",
     "  login ann ann-pw\n  area East,\n", nullptr},
};
const int kCount = sizeof kTargets / sizeof *kTargets;
const char kSeededTarget[] = "Jan|West|9|I\nQtr2|East|8|I\n";

std::string fixture() {
  std::string a = "server ALPHA\nuser admin 0xFFFF sup3r-secret\nuser ann 0 ann-pw\nuser ron 0 ron-pw\napp Retail\n"
                  "db Retail Src\ndbaccess ann Retail Src 0x0137\ndbaccess ron Retail Src 0x0001\n"
                  "outline Retail Src Src\n" +
                  std::string(kOutline) +
                  "cell Retail Src 1 I Jan East\ncell Retail Src 2 I Feb East\ncell Retail Src 3 C Qtr1 East\n"
                  "cell Retail Src 4 I Jan West\n";
  std::string b = "server BETA\nuser admin 0xFFFF beta-secret\nuser part 0 part-pw\nuser reader 0 reader-pw\n"
                  "user rita 0 rita-pw\napp Other\n";
  for (int n = 1; n <= kCount; ++n) {
    std::string k = "T" + std::to_string(n);
    a += "partition Retail Src 1 1 BETA Other " + k + "\n" + kTargets[n - 1].source + "end\n";
    b += "db Other " + k + "\noutline Other " + k + " " + k + "\n" + kOutline;
    b += "dbaccess part Other " + k + " 0x0003\ndbaccess reader Other " + k + " 0x0001\n";
    b += "dbaccess rita Other " + k + " 0x0001\n";
    b += "cell Other " + k + " 9 I Jan West\ncell Other " + k + " 8 I Qtr2 East\n";
    b += "partition Other " + k + " 1 2 ALPHA Retail Src\n" + kTargets[n - 1].target + "end\n";
  }
  return a + b;
}

std::string sorted(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string &l : lines) out += l + "\n";
  return out;
}

class ReplTest : public ::testing::Test {
 protected:
  std::string text = fixture();
  qortest::Store store{text.c_str()};
  qortest::Library lib;
  QORHCTX alpha = 0, beta = 0;

  void SetUp() override {
    QorTestSetProcess(0, 0);
    uint16_t access = 0;
    ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "ann", "ann-pw", &access, &alpha));
    ASSERT_EQ(0, QorSetActive(alpha, "Retail", "Src", &access));
    ASSERT_EQ(0, QorLogin(lib.inst, "BETA", "admin", "beta-secret", &access, &beta));
  }
  void TearDown() override {
    QorLogout(alpha);
    QorLogout(beta);
    QorTestSetProcess(QOR_PROCESS_DEFAULT, 0);
    EXPECT_EQ(0, qortest::liveBlocks());
  }
  std::string cells(const char *server, const char *app, const std::string &db) {
    std::vector<char> text(1 << 16);
    uint32_t needed = 0;
    if (QorTestReadCells(server, app, db.c_str(), text.data(), (uint32_t)text.size(), &needed)) return "damaged";
    return sorted(text.data());
  }
  std::string target(int n) { return cells("BETA", "Other", "T" + std::to_string(n)); }
  // Replicates the active database of ctx with the sides given and waits for the end.
  QORSTS run(QORHCTX ctx, bool put, const std::vector<std::string> &targets, bool changedOnly,
             const char *server = "BETA", const char *app = "Other") {
    std::vector<PartitionReplSide> sides;
    for (const std::string &t : targets) sides.push_back({server, app, t.c_str()});
    PartitionReplRequest request = {(uint32_t)sides.size(), (uint8_t)(changedOnly ? 1 : 0),
                                    sides.empty() ? nullptr : sides.data()};
    QORSTS st = put ? QorPartitionPutReplCells(ctx, &request) : QorPartitionGetReplCells(ctx, &request);
    if (st) return st;
    return poll(ctx);
  }
  QORSTS poll(QORHCTX ctx) {
    QORPROCSTATE state = {};
    for (;;) {
      QORSTS st = QorGetProcessState(ctx, &state);
      if (st != 0 || state.running == 0) return st;
      Sleep(10);
    }
  }
  // The data times of the active database's first listed partition with that partner.
  PartitionListEntry entry(QORHCTX ctx, const char *partnerDb) {
    PartitionListQuery q = {7, 3, 3};
    uint16_t count = 0;
    PartitionListEntry *list = nullptr, found = {};
    EXPECT_EQ(0, QorPartitionGetList(ctx, &q, &count, &list));
    for (uint16_t i = 0; i < count; ++i)
      if (strcmp(list[i].partnerDatabase, partnerDb) == 0) found = list[i];
    if (list) {
      EXPECT_EQ(0, QorFree(lib.inst, list));
    }
    return found;
  }
};

TEST_F(ReplTest, PutCarriesTheAreasThroughTheMappingsAndStampsBothSides) {
  for (int n = 1; n <= kCount; ++n) {
    SCOPED_TRACE(kTargets[n - 1].what);
    messages().clear();
    std::string k = "T" + std::to_string(n);
    QORSTS st = run(alpha, true, {k}, false);
    if (kTargets[n - 1].cells) {
      EXPECT_EQ(0, st);
      EXPECT_EQ(kTargets[n - 1].cells, target(n));
      uint16_t access = 0;
      ASSERT_EQ(0, QorSetActive(beta, "Other", k.c_str(), &access));
      EXPECT_NE(0u, +entry(beta, "Src").targetDataTime);
      EXPECT_NE(0u, +entry(alpha, k.c_str()).sourceDataTime);
    } else {
      EXPECT_NE(0, st);
      EXPECT_EQ(kSeededTarget, target(n));
      ASSERT_FALSE(messages().empty());
      EXPECT_NE(std::string::npos, messages().back().text.find("Retail:Src")) << messages().back().text;
      EXPECT_EQ(0u, +entry(alpha, k.c_str()).sourceDataTime);
    }
  }
  // The wrong stored password counts as a failed log-in of that name at BETA.
  EXPECT_NE(std::string::npos, qortest::readText(store.store + "BETA\\logins.txt").find("part|1"));
  // The source's cells are untouched by all of it.
  EXPECT_EQ("Feb|East|2|I\nJan|East|1|I\nJan|West|4|I\nQtr1|East|3|C\n", cells("ALPHA", "Retail", "Src"));
}

TEST_F(ReplTest, GetBringsTheSourcesCellsWithTheTargetsStoredLogIn) {
  uint16_t access = 0;
  ASSERT_EQ(0, QorSetActive(beta, "Other", "T2", &access));
  EXPECT_EQ(0, run(beta, false, {"Src"}, false, "ALPHA", "Retail"));
  EXPECT_EQ(kTargets[1].cells, target(2));
  EXPECT_NE(0u, +entry(beta, "Src").targetDataTime);
  // A reader of the target may not receive cells; a log-in of the source without read
  // access there is refused too.
  QORHCTX rita = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "BETA", "rita", "rita-pw", &access, &rita));
  ASSERT_EQ(0, QorSetActive(rita, "Other", "T1", &access));
  EXPECT_EQ(QOR_STS_ACCESS, run(rita, false, {"Src"}, false, "ALPHA", "Retail"));
  QorLogout(rita);
  EXPECT_EQ(kSeededTarget, target(1));
  // No partition with that side.
  EXPECT_EQ(QOR_STS_ARGUMENT, run(beta, false, {"Src"}, false, "ALPHA", "Other"));
  EXPECT_EQ(QOR_STS_ARGUMENT, QorPartitionGetReplCells(beta, nullptr));
}

TEST_F(ReplTest, ChangedCellsOnlyAgainstAllCells) {
  // The first changed-only run sends everything and leaves the target's own cells.
  EXPECT_EQ(0, run(alpha, true, {"T1"}, true));
  EXPECT_EQ("Feb|East|2|I\nJan|East|1|I\nJan|West|9|I\nQtr1|East|3|C\nQtr2|East|8|I\n", target(1));
  // The source loses its calculated cell; the next changed-only run takes it away on the
  // target and still leaves the target's own cells.
  ASSERT_EQ(0, QorBeginCalc(alpha, 1));
  ASSERT_EQ(0, QorSendString(alpha, "CLEARBLOCK NONINPUT;"));
  ASSERT_EQ(0, QorEndCalc(alpha));
  ASSERT_EQ(0, poll(alpha));
  EXPECT_EQ(0, run(alpha, true, {"T1"}, true));
  EXPECT_EQ("Feb|East|2|I\nJan|East|1|I\nJan|West|9|I\nQtr2|East|8|I\n", target(1));
  // All cells replace the area on the target.
  EXPECT_EQ(0, run(alpha, true, {"T1"}, false));
  EXPECT_EQ("Feb|East|2|I\nJan|East|1|I\nJan|West|9|I\n", target(1));
  // Several partitions in one run, and a run of none.
  EXPECT_EQ(0, run(alpha, true, {"T2", "T3"}, false));
  EXPECT_EQ("Feb|Ost|2|I\nJan|Ost|1|I\nJan|West|9|I\nQtr2|East|8|I\n", target(2));
  EXPECT_EQ(target(2), target(3));
  EXPECT_EQ(0, run(alpha, true, {}, false));
}

TEST_F(ReplTest, CancelledAndFailedRunsLeaveTheTarget) {
  QorTestSetProcess(10000, 0);
  PartitionReplSide side = {"BETA", "Other", "T1"};
  PartitionReplRequest request = {1, 0, &side};
  ASSERT_EQ(0, QorPartitionPutReplCells(alpha, &request));
  QORPROCSTATE state = {};
  ASSERT_EQ(0, QorGetProcessState(alpha, &state));
  EXPECT_EQ(3, +state.action);
  EXPECT_EQ(1, +state.running);
  EXPECT_EQ(QOR_STS_BUSY, QorPartitionPutReplCells(alpha, &request));
  EXPECT_EQ(0, QorCancelProcess(alpha));
  EXPECT_EQ(kSeededTarget, target(1));
  QorTestSetProcess(20, 1);
  EXPECT_EQ(QOR_STS_PROCESS, run(alpha, true, {"T1"}, false));
  EXPECT_EQ(kSeededTarget, target(1));
  EXPECT_EQ(0u, +entry(alpha, "T1").sourceDataTime);
  // Replicating is the source database's designer's: a reader of it may not send, and the
  // target keeps its cells.
  QorTestSetProcess(20, 0);
  QORHCTX ron = 0;
  uint16_t access = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "ron", "ron-pw", &access, &ron));
  ASSERT_EQ(0, QorSetActive(ron, "Retail", "Src", &access));
  EXPECT_EQ(QOR_STS_ACCESS, run(ron, true, {"T1"}, false));
  QorLogout(ron);
  EXPECT_EQ(kSeededTarget, target(1));
}

}  // namespace
