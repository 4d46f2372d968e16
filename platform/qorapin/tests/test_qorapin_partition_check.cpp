// Partition areas and validation through the library: cell counts of area texts on the
// active database, and validation of crafted definitions between two servers of one store,
// each side checked against the other's local file, target first as the console asks.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "qorapin.h"
#include "qor_messages.h"
#include "test_qorapin_support.h"

namespace {

// Each database of both servers gets this one outline, so an area text or member name is judged
// alike on the target and the source. The member under East after the header line is written here
// as backslash escapes in plain text, while kTokyo and the area lines carry the bytes themselves.
// The counts below include the dimension's own top member: Year is 1 + Qtr1, Jan, Feb, Mar, Qtr2
// and Apr = 7.
const char kOutline[] =
    "  dim Year time dense\n"
    "  .Qtr1\n"
    "  ..Jan\n"
    "  ..Feb\n"
    "  ..Mar\n"
    "  .Qtr2\n"
    "  ..Apr\n"
    "  dim Scenario standard dense\n"
    "  .Actual\n"
    "  .Budget\n"
    "  dim Market country sparse\n"
    "  .East\n"
    "  ..\\x93\\x8c\\x8b\\x9e\n"  // Tokyo
    "  ..Osaka\n"
    "end\n";
// Stored members per dimension: Year 7, Scenario 3, Market 4.
const char kTokyo[] = "\x93\x8c\x8b\x9e";

// One crafted partition: ALPHA's Retail Tn is the target, BETA's Other Sn the source.
struct Case {
  const char *what;
  const char *target;  // the target's partition lines
  const char *source;  // the source's
  // The findings validate() must return for each side, in its category:row:secondRow form, joined
  // by blanks; an empty text means no finding. Rows count from 1, and 0 stands where no row
  // applies.
  const char *onTarget, *onSource;
};

// A case's place fixes its database names: entry 0 becomes T1 and S1, and tests below pick T1, T2
// and S3 by number, so new cases belong at the end. In the overlap case the target's Jan also lies
// within @CHILDREN(Qtr1), hence 4:1:2. Its second rows hold 3 * 3 * 4 = 36 cells against 1 * 3 * 4
// = 12 for Qtr2, hence 6:2:0 on both sides. The name Jam stands in the map lines of both files, so
// the two agree, and the source's own check is what reports it.
const Case kCases[] = {
    {"sound", "  login part part-pw\n  area Jan, \"\x93\x8c\x8b\x9e\", \n  area Feb, \n  map Jan Jan\n  map - Feb\n",
     "  login admin sup3r-secret\n  area Jan, \"\x93\x8c\x8b\x9e\", \n  area Feb, \n  map Jan Jan\n  map - Feb\n", "",
     ""},
    {"a wrong stored partner password", "  login part wrong-pw\n  area Jan\n",
     "  login admin sup3r-secret\n  area Jan\n", "1:0:0", ""},
    {"a partner log-in without read access", "  login nobody nobody-pw\n  area Jan\n",
     "  login admin sup3r-secret\n  area Jan\n", "1:0:0", ""},
    {"a mapped member missing on the source", "  login part part-pw\n  area Jan\n  map Jam Jan\n",
     "  login admin sup3r-secret\n  area Jan\n  map Jam Jan\n", "", "2:1:0"},
    {"an area that does not parse", "  login part part-pw\n  area @CHILDREN(Qtr1\n  area Feb\n",
     "  login admin sup3r-secret\n  area Qtr1\n  area Feb\n", "3:1:0", ""},
    {"overlapping areas and differing cells", "  login part part-pw\n  area Jan\n  area @CHILDREN(Qtr1)\n",
     "  login admin sup3r-secret\n  area Jan\n  area Qtr2\n", "4:1:2 6:2:0", "6:2:0"},
    {"files that disagree", "  login part part-pw\n  area Jan\n  area Feb\n",
     "  login admin sup3r-secret\n  area Jan\n", "5:0:0", "5:0:0"},
};
// With seven cases this is 8, one past the last entry. Loops run up to and including it, so
// kCases[n - 1] may be read only while n < kMissing.
const int kMissing = sizeof kCases / sizeof *kCases + 1;  // a partition only the target knows

// Each side stores the log-in it uses at the other server: the target's lines name part, a user of
// BETA, and the source's name ALPHA's admin. The account nobody exists on BETA but gets no
// dbaccess line, which separates missing read access from a wrong password.
std::string fixture() {
  std::string t = "server ALPHA\nuser admin 0xFFFF sup3r-secret\nuser rita 0 rita-pw\napp Retail\n";
  std::string s = "server BETA\nuser admin 0xFFFF beta-secret\nuser part 0 part-pw\nuser nobody 0 nobody-pw\napp Other\n";
  for (int n = 1; n <= kMissing; ++n) {
    std::string k = std::to_string(n);
    t += "db Retail T" + k + "\noutline Retail T" + k + " T" + k + "\n" + kOutline;
    t += "dbaccess rita Retail T" + k + " 0x0001\n";
    s += "db Other S" + k + "\noutline Other S" + k + " S" + k + "\n" + kOutline;
    s += "dbaccess part Other S" + k + " 0x0001\n";
    bool known = n < kMissing;
    t += "partition Retail T" + k + " 1 2 BETA Other S" + k + "\n" +
         (known ? kCases[n - 1].target : "  login part part-pw\n  area Jan\n") + "end\n";
    // The last source partition is written with 4 where the others have 1. The tests ask for type
    // 1 on both sides, so T8 finds no counterpart in S8's file although that file exists and can
    // be read.
    s += "partition Other S" + k + (known ? " 1 1" : " 4 1") + " ALPHA Retail T" + k + "\n" +
         (known ? kCases[n - 1].source : "  login admin sup3r-secret\n  area Jan\n") + "end\n";
  }
  return t + s;
}

// Members are built in the order declared: the text first, then the store made from it, then the
// library, and last the two log-ins in the constructor body. The destructor body runs before the
// members go, so both log-outs still find the library and store alive. The helpers check with
// EXPECT because gtest's ASSERT macros need a function that returns void.
struct Servers {
  std::string text = fixture();
  qortest::Store store{text.c_str()};
  qortest::Library lib;
  QORHCTX alpha = 0, beta = 0;
  Servers() {
    uint16_t access = 0;
    EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", &access, &alpha));
    EXPECT_EQ(0, QorLogin(lib.inst, "BETA", "admin", "beta-secret", &access, &beta));
  }
  ~Servers() {
    QorLogout(alpha);
    QorLogout(beta);
  }
  // The database's partition object fetched into a local file, as the console does.
  std::string fetch(QORHCTX ctx, const char *app, const std::string &db) {
    // The file is named after the database alone; the T and S prefixes keep a target's file apart
    // from its source's in the shared folder. Fetching also leaves this database active on the
    // context.
    std::string path = store.root + db + ".TMP";
    uint16_t access = 0;
    EXPECT_EQ(0, QorSetActive(ctx, app, db.c_str(), &access));
    EXPECT_EQ(0, QorGetObject(ctx, QOR_OBJ_PARTITION, app, db.c_str(), db.c_str(), path.c_str(), 0)) << db;
    return path;
  }
  // "category:row:secondRow" per finding; texts into texts when given.
  std::string validate(QORHCTX ctx, const char *app, const std::string &db, const std::string &mine, uint16_t type,
                       uint16_t role, const char *pServer, const char *pApp, const std::string &pDb,
                       const std::string &theirs, QORSTS *status = nullptr, std::vector<std::string> *texts = nullptr) {
    uint16_t access = 0;
    // The request names the partner but not the side being checked; that side is given by the
    // context's active database, so it is set afresh before each call.
    EXPECT_EQ(0, QorSetActive(ctx, app, db.c_str(), &access));
    PartitionValidateRequest request = {0, mine.c_str(), type, role, pServer, pApp, pDb.c_str()};
    // Starting at 99 makes the later check meaningful: a failing call must itself write 0.
    uint32_t count = 99;
    PartitionValidateMessage *records = nullptr;
    QORSTS st = QorPartitionValidateDefinition(ctx, &request, &count, &records, theirs.c_str());
    if (status) *status = st;
    std::string out;
    for (uint32_t i = 0; i < count && records; ++i) {
      const PartitionValidateMessage &m = records[i];
      // The text is read as a C string further down, so its terminator has to lie within the fixed
      // field.
      EXPECT_TRUE(memchr(m.text, 0, sizeof m.text) != nullptr);
      out += (out.empty() ? "" : " ") + std::to_string(m.category) + ":" + std::to_string(m.row) + ":" +
             std::to_string(m.secondRow);
      if (texts) texts->push_back(m.text);
    }
    // The records come as one block, freed once through the library instance and after their texts
    // were copied.
    if (records) {
      EXPECT_EQ(0, QorFree(lib.inst, records));
    }
    if (st != 0) {
      EXPECT_EQ(0u, count);
    }
    return out;
  }
};

TEST(QorPartitionCheck, CraftedDefinitionsGiveRecordsPerSideTargetFirst) {
  Servers s;
  for (int n = 1; n <= kMissing; ++n) {
    std::string k = std::to_string(n);
    const char *what = n < kMissing ? kCases[n - 1].what : "a partition the source's file lacks";
    SCOPED_TRACE(what);
    // Both files have to be fetched before either check, since each validation reads its own
    // side's file and the partner's.
    std::string target = s.fetch(s.alpha, "Retail", "T" + k), source = s.fetch(s.beta, "Other", "S" + k);
    std::string onTarget = s.validate(s.alpha, "Retail", "T" + k, target, 1, 2, "BETA", "Other", "S" + k, source);
    std::string onSource = s.validate(s.beta, "Other", "S" + k, source, 1, 1, "ALPHA", "Retail", "T" + k, target);
    // The extra partition past the table must be reported as a disagreement from either side, not
    // just by the target that knows it.
    EXPECT_EQ(n < kMissing ? kCases[n - 1].onTarget : "5:0:0", onTarget);
    EXPECT_EQ(n < kMissing ? kCases[n - 1].onSource : "5:0:0", onSource);
  }
  // Both contexts are still logged in here, so the zero speaks for the returned records, not for
  // open contexts.
  EXPECT_EQ(0, qortest::liveBlocks());
}

TEST(QorPartitionCheck, AWrongStoredPasswordIsAFailedLogInAtThePartnersServer) {
  Servers s;
  std::string target = s.fetch(s.alpha, "Retail", "T2"), source = s.fetch(s.beta, "Other", "S2");
  std::vector<std::string> texts;
  // T2 is the second case, the wrong stored password. The store is new and this is its one
  // validation, which is why the log-in file below must show a count of exactly 1.
  EXPECT_EQ("1:0:0", s.validate(s.alpha, "Retail", "T2", target, 1, 2, "BETA", "Other", "S2", source, nullptr, &texts));
  // The partner named, with the reason, in the console's language.
  ASSERT_EQ(1u, texts.size());
  EXPECT_EQ(qor::messageFor(qor::Msg::PartPartnerUnusable,
                            {"BETA:Other:S2", qor::messageFor(qor::Msg::PartBadLogin, {})}),
            texts[0]);
  // The failure counts toward the name's slow-down like a failed log-in there.
  EXPECT_NE(std::string::npos, qortest::readText(s.store.store + "BETA\\logins.txt").find("part|1"));
}

TEST(QorPartitionCheck, RefusalsAndFaultyRequests) {
  Servers s;
  // The administrators fetch the files, so the reader's attempt below fails on the validation
  // itself and not on getting a file.
  std::string target = s.fetch(s.alpha, "Retail", "T1"), source = s.fetch(s.beta, "Other", "S1");
  QORSTS st = 0;
  uint16_t access = 0;
  QORHCTX rita = 0;
  ASSERT_EQ(0, QorLogin(s.lib.inst, "ALPHA", "rita", "rita-pw", &access, &rita));
  EXPECT_EQ("", s.validate(rita, "Retail", "T1", target, 1, 2, "BETA", "Other", "S1", source, &st));
  EXPECT_EQ(QOR_STS_ACCESS, st);  // a reader may not validate
  QorLogout(rita);
  // The fixture's partitions use 1 for the source role and 2 for the target role; 3 is neither,
  // and the request is refused without records.
  EXPECT_EQ("", s.validate(s.alpha, "Retail", "T1", target, 1, 3, "BETA", "Other", "S1", source, &st));
  EXPECT_EQ(QOR_STS_ARGUMENT, st);
  std::string junk = s.store.root + "junk.TMP";
  qortest::writeText(junk, "not a definition file");
  EXPECT_EQ("", s.validate(s.alpha, "Retail", "T1", target, 1, 2, "BETA", "Other", "S1", junk, &st));
  EXPECT_EQ(QOR_STS_PARTITION_FILE, st);
  // The partner's file of another database.
  std::string other = s.fetch(s.beta, "Other", "S3");
  // A file that can be read but belongs to S3 is a finding with status 0, unlike the junk file
  // above, which fails the whole call.
  EXPECT_EQ("5:0:0", s.validate(s.alpha, "Retail", "T1", target, 1, 2, "BETA", "Other", "S1", other, &st));
  EXPECT_EQ(0, st);
  EXPECT_EQ(0, qortest::liveBlocks());
}

TEST(QorPartitionCheck, AreaCellCountsOnTheActiveDatabase) {
  Servers s;
  uint16_t access = 0;
  double cells = -1;
  // The constructor only logs in, so no database is active yet. The count starts at -1 to show
  // that the call writes 0 even when it fails.
  EXPECT_EQ(QOR_STS_NO_ACTIVE, QorPartitionGetAreaCellCount(s.alpha, "Jan", &cells));
  EXPECT_EQ(0, cells);
  ASSERT_EQ(0, QorSetActive(s.alpha, "Retail", "T1", &access));
  struct Row {
    std::string text;
    QORSTS status;
    double cells;
  } rows[] = {
      {"Jan, ", 0, 1 * 3 * 4},
      {"@CHILDREN(Qtr1), Actual, ", 0, 3 * 1 * 4},
      {std::string("\"") + kTokyo + "\", Qtr2, Apr, ", 0, 2 * 3 * 1},
      {"@IDESCENDANTS(Year), ", 0, 7 * 3 * 4},
      {"@CHILDREN(Jan)", 0, 0},
      {"", QOR_STS_PARTITION_AREA, 0},
      {"Jam", QOR_STS_PARTITION_AREA, 0},
      {"@CHILDREN(Qtr1", QOR_STS_PARTITION_AREA, 0},
  };
  for (const Row &r : rows) {
    // Clearing first makes sure that the last message read below belongs to this row.
    qortest::messages().clear();
    cells = -1;
    EXPECT_EQ(r.status, QorPartitionGetAreaCellCount(s.alpha, r.text.c_str(), &cells)) << r.text;
    EXPECT_EQ(r.cells, cells) << r.text;
    if (r.status != 0) {
      ASSERT_FALSE(qortest::messages().empty()) << r.text;
      // The area's reason names the byte where the text went wrong.
      const std::string at = qor::messageFor(qor::Msg::SetPosition, {"", ""});
      // The message is built with empty arguments and cut at its first colon, so the check covers
      // the fixed wording and not the position itself.
      EXPECT_NE(std::string::npos, qortest::messages().back().text.find(at.substr(0, at.find(':')))) << r.text;
    }
  }
  // The library's local context gets the argument status, not the one for a missing active
  // database seen at the start of the test.
  EXPECT_EQ(QOR_STS_ARGUMENT, QorPartitionGetAreaCellCount(s.lib.local, "Jan", &cells));
}

}  // namespace
