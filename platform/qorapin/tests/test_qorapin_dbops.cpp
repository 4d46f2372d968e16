// The database operations of the embedded server: calculations (default, stored script,
// sent text) consolidating small outlines, a cancelled one changing nothing; exports by level
// and the names they refuse; archive, clear and restore giving back cells and settings, a
// damaged archive refused; archives restoring after the partition key is lost or the store
// moves, refusals naming their cause, archives of the earlier format taken over; the active
// alias table, the default calculation and the note.
#include <gtest/gtest.h>
#include <windows.h>
#include <bcrypt.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qor_messages.h"
#include "qorapin_dbops.h"
#include "test_qorapin_support.h"

using qortest::messages;

namespace {

// Year dense, Market sparse with West left out ("~") and Kokura subtracted.
const char kDb[] =
    "server DELTA\nuser sup 0xFFFF sup-pw\nuser ann 0 ann-pw\nuser cal 0 cal-pw\nuser ron 0 ron-pw\n"
    "app S\ndb S B\ndb S C\ndbaccess ann S B 0x0137\ndbaccess cal S B 0x0115\ndbaccess ron S B 0x0111\n"
    "dbaccess ann S C 0x0137\n"
    "outline S B B\naliastable Long\n"
    "dim Year time dense\n.Qtr1\n..Jan\n..Feb\n.Qtr2\n..Apr cons=*\n"
    "dim Market standard sparse\n.East\n..NR\n..Kokura cons=-\n.West cons=~\n"
    "end\n"
    "object S B 2 Rollup CALC DIM(Year);\n"
    "object S B 2 Bad AGG(Year);\n"
    "cell S B 10 I Jan NR\ncell S B 3 I Jan Kokura\ncell S B 5 I Feb NR\ncell S B 2 I Apr NR\n"
    "cell S B 7 I Jan West\ncell S B 99 C Qtr2 Kokura\n"
    "datastatus S B 1\n";

const char kSeeded[] = "Jan|NR|10|I\nJan|Kokura|3|I\nJan|West|7|I\nFeb|NR|5|I\nApr|NR|2|I\nQtr2|Kokura|99|C\n";

class DbOpsTest : public ::testing::Test {
 protected:
  qortest::Store store{"server DELTA\n"};
  qortest::Library lib;

  void SetUp() override {
    ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(), kDb));
    QorTestSetProcess(0, 0);
  }
  void TearDown() override {
    QorTestSetProcess(QOR_PROCESS_DEFAULT, 0);
    QorTestFailCall(nullptr, 0);
  }
  QORHCTX active(const char *user, const char *db = "B") {
    QORHCTX ctx = 0;
    uint16_t access = 0;
    std::string pw = std::string(user) + "-pw";
    EXPECT_EQ(0, QorLogin(lib.inst, "DELTA", user, pw.c_str(), &access, &ctx)) << user;
    EXPECT_EQ(0, QorSetActive(ctx, "S", db, &access));
    return ctx;
  }
  // The lines of a text, as a set: the cells' order follows their member tables.
  static std::set<std::string> lines(const std::string &text) {
    std::set<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.insert(line);
    return out;
  }
  std::string cells(const char *db = "B") {
    char text[8192] = "";
    uint32_t needed = 0;
    if (QorTestReadCells("DELTA", "S", db, text, sizeof text, &needed)) return "damaged";
    return text;
  }
  std::string dbPath(const char *file, const char *db = "B") {
    return store.store + "DELTA\\app\\S\\" + db + "\\" + file;
  }
  QORSTS pollToEnd(QORHCTX ctx) {
    QORPROCSTATE state = {};
    for (;;) {
      QORSTS st = QorGetProcessState(ctx, &state);
      if (st != 0 || state.running == 0) return st;
      Sleep(10);
    }
  }
  QORSTS refused(QORSTS st) {
    EXPECT_FALSE(messages().empty());
    if (!messages().empty()) {
      EXPECT_EQ(4, messages().back().level);
    }
    messages().clear();
    return st;
  }
  std::string text(char *block) {
    std::string s = block ? block : "(null)";
    if (block) QorFree(lib.inst, block);
    return s;
  }
  std::vector<std::string> names(char *list, uint16_t count, size_t entry) {
    std::vector<std::string> out;
    for (uint16_t i = 0; i < count; ++i) out.push_back(std::string(list + i * entry));
    if (list) QorFree(lib.inst, list);
    return out;
  }
};

}  // namespace

TEST_F(DbOpsTest, CalculationsConsolidateByTheOutlinesOperators) {
  // Jan: NR 10 - Kokura 3 = East 7, West 7 left out: Market 7. Qtr1 adds Jan and Feb;
  // Qtr2 multiplies its only child Apr; the stale Qtr2/Kokura goes.
  const std::string calculated =
      "Jan|NR|10|I\nJan|Kokura|3|I\nJan|West|7|I\nFeb|NR|5|I\nApr|NR|2|I\nQtr1|NR|15|C\nQtr1|Kokura|3|C\n"
      "Qtr1|West|7|C\nQtr2|NR|2|C\nYear|NR|17|C\nYear|Kokura|3|C\nYear|West|7|C\nJan|East|7|C\nJan|Market|7|C\n"
      "Feb|East|5|C\nFeb|Market|5|C\nApr|East|2|C\nApr|Market|2|C\nQtr1|East|12|C\nQtr1|Market|12|C\n"
      "Qtr2|East|2|C\nQtr2|Market|2|C\nYear|East|14|C\nYear|Market|14|C\n";
  struct Case {
    const char *how;
    QORSTS (*start)(QORHCTX);
    const char *want;
  } cases[] = {
      {"default (none set: CALC ALL)", [](QORHCTX c) { return QorDefaultCalc(c); }, calculated.c_str()},
      {"stored script", [](QORHCTX c) { return QorCalcFile(c, c, "S", "B", "Rollup", 1); },
       "Jan|NR|10|I\nJan|Kokura|3|I\nJan|West|7|I\nFeb|NR|5|I\nApr|NR|2|I\nQtr1|NR|15|C\nQtr1|Kokura|3|C\n"
       "Qtr1|West|7|C\nQtr2|NR|2|C\nYear|NR|17|C\nYear|Kokura|3|C\nYear|West|7|C\n"},
      {"sent text",
       [](QORHCTX c) {
         if (QORSTS st = QorBeginCalc(c, 1)) return st;
         if (QORSTS st = QorSendString(c, "SET AGGMISSG ON;\nCALC DIM(Market);")) return st;
         return QorEndCalc(c);
       },
       "Jan|NR|10|I\nJan|Kokura|3|I\nJan|West|7|I\nFeb|NR|5|I\nApr|NR|2|I\nQtr2|Kokura|99|C\nJan|East|7|C\n"
       "Jan|Market|7|C\nFeb|East|5|C\nFeb|Market|5|C\nApr|East|2|C\nApr|Market|2|C\nQtr2|East|-99|C\n"
       "Qtr2|Market|-99|C\n"},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(), kDb));
    QORHCTX cal = active("cal");
    ASSERT_EQ(0, c.start(cal)) << c.how;
    EXPECT_EQ(0, pollToEnd(cal));
    EXPECT_EQ(lines(c.want), lines(cells())) << c.how;
    QorLogout(cal);
  }
}

TEST_F(DbOpsTest, ASharedMemberFeedsTheParentItIsSharedUnder) {
  // Focus (left out of Market) holds Kokura and NR shared, NR subtracted: 3 - 10.
  const std::string db = std::string(kDb) +
                         "outline S C C\ndim Year time dense\n.Jan\n.Feb\n"
                         "dim Market standard sparse\n.East\n..NR\n..Kokura\n.Focus cons=~\n..Kokura share=3\n"
                         "..NR share=3 cons=-\nend\ncell S C 10 I Jan NR\ncell S C 3 I Jan Kokura\ndatastatus S C 1\n";
  ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(), db.c_str()));
  QORHCTX ann = active("ann", "C");
  ASSERT_EQ(0, QorDefaultCalc(ann));
  EXPECT_EQ(0, pollToEnd(ann));
  EXPECT_EQ(lines("Jan|NR|10|I\nJan|Kokura|3|I\nYear|NR|10|C\nYear|Kokura|3|C\nJan|East|13|C\nJan|Focus|-7|C\n"
                  "Jan|Market|13|C\nYear|East|13|C\nYear|Focus|-7|C\nYear|Market|13|C\n"),
            lines(cells("C")));
  QorLogout(ann);
}

TEST_F(DbOpsTest, ACancelledFailedOrRefusedCalculationChangesNothing) {
  QORHCTX ann = active("ann");
  QorTestSetProcess(10000, 0);
  ASSERT_EQ(0, QorDefaultCalc(ann));
  EXPECT_EQ(QOR_STS_BUSY, QorCalcFile(ann, ann, "S", "B", "Rollup", 1)) << "one operation at a time";
  EXPECT_EQ(0, QorCancelProcess(ann));
  EXPECT_EQ(kSeeded, cells());
  QorTestSetProcess(20, 1);
  ASSERT_EQ(0, QorDefaultCalc(ann));
  messages().clear();
  EXPECT_EQ(QOR_STS_PROCESS, refused(pollToEnd(ann)));
  EXPECT_EQ(kSeeded, cells());
  QorTestSetProcess(0, 0);
  EXPECT_EQ(QOR_STS_NOT_DONE, refused(QorCalcFile(ann, ann, "S", "B", "Bad", 1)));
  ASSERT_EQ(0, QorSetDefaultCalc(ann, "CALC ALL;\nFIX(Jan) CALC DIM(Year); ENDFIX"));
  EXPECT_EQ(QOR_STS_NOT_DONE, refused(QorDefaultCalc(ann)));
  EXPECT_EQ(kSeeded, cells());
  QORHCTX ron = active("ron");
  EXPECT_EQ(QOR_STS_ACCESS, refused(QorDefaultCalc(ron))) << "a reader may not calculate";
}

TEST_F(DbOpsTest, DefaultCalculationTextOrScriptKeptPerDatabase) {
  QORHCTX ann = active("ann"), ron = active("ron");
  char *got = nullptr;
  ASSERT_EQ(0, QorGetDefaultCalc(ann, &got));
  EXPECT_EQ("CALC ALL;", text(got)) << "none set";
  ASSERT_EQ(0, QorSetDefaultCalc(ann, "CALC DIM(Year);\r\nSET MSG SUMMARY;"));
  ASSERT_EQ(0, QorGetDefaultCalc(ron, &got));
  EXPECT_EQ("CALC DIM(Year);\r\nSET MSG SUMMARY;", text(got)) << "line breaks kept";
  ASSERT_EQ(0, QorDefaultCalc(ann));
  EXPECT_EQ(0, pollToEnd(ann));
  EXPECT_NE(std::string::npos, cells().find("Year|NR|17|C")) << "the text ran";
  EXPECT_EQ(std::string::npos, cells().find("Market|")) << "and only it";
  ASSERT_EQ(0, QorSetDefaultCalcFile(ann, ann, "S", "B", "Rollup"));
  ASSERT_EQ(0, QorGetDefaultCalc(ann, &got));
  EXPECT_EQ("CALC DIM(Year);", text(got)) << "the script's text";
  EXPECT_EQ(QOR_STS_NO_OBJECT, refused(QorSetDefaultCalcFile(ann, ann, "S", "B", "Missing")));
  EXPECT_EQ(QOR_STS_ACCESS, refused(QorSetDefaultCalc(ron, "CALC ALL;"))) << "setting needs database rights";
  QORHCTX other = active("ann", "C");
  ASSERT_EQ(0, QorGetDefaultCalc(other, &got));
  EXPECT_EQ("CALC ALL;", text(got)) << "another database keeps its own";
}

TEST_F(DbOpsTest, ExportLevelsAndConfinedNames) {
  QORHCTX ron = active("ron");
  struct Level {
    uint16_t level;
    const char *want;
  } levels[] = {
      {1, "\"Jan\" \"NR\" 10\r\n\"Jan\" \"Kokura\" 3\r\n\"Jan\" \"West\" 7\r\n\"Feb\" \"NR\" 5\r\n\"Apr\" \"NR\" 2\r\n"
          "\"Qtr2\" \"Kokura\" 99\r\n"},
      {2, "\"Jan\" \"NR\" 10\r\n\"Jan\" \"Kokura\" 3\r\n\"Jan\" \"West\" 7\r\n\"Feb\" \"NR\" 5\r\n\"Apr\" \"NR\" 2\r\n"},
      {3, "\"Jan\" \"NR\" 10\r\n\"Jan\" \"Kokura\" 3\r\n\"Jan\" \"West\" 7\r\n\"Feb\" \"NR\" 5\r\n\"Apr\" \"NR\" 2\r\n"},
  };
  for (const Level &l : levels) {
    ASSERT_EQ(0, QorExport(ron, "S", "B", "out.txt", l.level, 1)) << l.level;
    EXPECT_EQ(0, pollToEnd(ron));
    EXPECT_EQ(l.want, qortest::readText(dbPath("EXPORT.out\\out.txt"))) << l.level;
  }
  ASSERT_EQ(0, QorExport(ron, "S", "B", "cols.txt", 3, 0));
  EXPECT_EQ(0, pollToEnd(ron));
  EXPECT_EQ("\"Kokura\" \"NR\" \"West\"\r\n\"Jan\" 3 10 7\r\n\"Feb\" #Mi 5 #Mi\r\n\"Apr\" #Mi 2 #Mi\r\n",
            qortest::readText(dbPath("EXPORT.out\\cols.txt")));

  const std::string longName(129, 'x');
  struct Name {
    std::string name;
    bool accepted;
  } names[] = {
      {"\\\\evil\\share\\x.txt", false}, {"C:\\x.txt", false}, {"C:x", false}, {"..\\..\\users.txt", false},
      {"..", false}, {"CON", false}, {"NUL.txt", false}, {"com1.dat", false}, {"a/b.txt", false},
      {longName, false}, {"\x94\x84\x8f\xe3.txt", true}, {"plain name.txt", true},
      {std::string(100, 'y'), true},  // long, and still within the path the test's store allows
  };
  for (const Name &n : names) {
    messages().clear();
    QORSTS st = QorExport(ron, "S", "B", n.name.c_str(), 1, 1);
    if (n.accepted) {
      EXPECT_EQ(0, st) << n.name;
      EXPECT_EQ(0, pollToEnd(ron));
      EXPECT_FALSE(qortest::readText(dbPath(("EXPORT.out\\" + n.name).c_str())).empty()) << n.name;
    } else {
      EXPECT_EQ(QOR_STS_NAME, refused(st)) << n.name;
    }
  }
  EXPECT_EQ(QOR_STS_ARGUMENT, refused(QorExport(ron, "S", "B", "x.txt", 4, 1))) << "unknown level";
  QORHCTX ann = active("ann");
  QorTestSetProcess(10000, 0);
  ASSERT_EQ(0, QorExport(ann, "S", "B", "cancelled.txt", 1, 1));
  EXPECT_EQ(0, QorCancelProcess(ann));
  EXPECT_EQ("", qortest::readText(dbPath("EXPORT.out\\cancelled.txt"))) << "a cancelled export writes nothing";
}

TEST_F(DbOpsTest, ArchiveClearRestoreGivesBackCellsAndSettings) {
  QORHCTX ann = active("ann");
  ASSERT_EQ(0, QorSetDefaultCalc(ann, "CALC DIM(Year);"));
  ASSERT_EQ(0, QorSetDatabaseNote(ann, "S", "B", "Budget figures"));
  const std::string settings = qortest::readText(dbPath("settings.txt"));
  ASSERT_EQ(0, QorArchive(ann, "S", "B", "SALES1", 1));
  EXPECT_EQ(0, pollToEnd(ann));
  uint16_t count = 0;
  char *list = nullptr;
  ASSERT_EQ(0, qORListArchiveObjects(ann, &count, &list));
  EXPECT_EQ(std::vector<std::string>{"Sales1"}, names(list, count, 9)) << "stored capitalised";
  QORHCTX other = active("ann", "C");
  ASSERT_EQ(0, qORListArchiveObjects(other, &count, &list));
  EXPECT_EQ(std::vector<std::string>{"Sales1"}, names(list, count, 9)) << "one list per server";

  ASSERT_EQ(0, QorClearDatabase(ann));
  ASSERT_EQ(0, QorSetDefaultCalc(ann, "CALC ALL;"));
  ASSERT_EQ(0, QorSetDatabaseNote(ann, "S", "B", nullptr));
  qortest::writeText(dbPath("stray.txt"), "made after the archive");
  QorTestSetProcess(300, 0);
  ASSERT_EQ(0, QorRestore(ann, "S", "B", "sales1", 1));
  EXPECT_EQ(QOR_STS_CANNOT_CANCEL, refused(QorCancelProcess(ann))) << "a restore runs to its end";
  EXPECT_EQ("", cells()) << "nothing changes before it completes";
  EXPECT_EQ(0, pollToEnd(ann));
  QorTestSetProcess(0, 0);
  EXPECT_EQ(kSeeded, cells());
  EXPECT_EQ(settings, qortest::readText(dbPath("settings.txt")));
  char *note = nullptr;
  ASSERT_EQ(0, QorGetDatabaseNote(ann, "S", "B", &note));
  EXPECT_EQ("Budget figures", text(note));
  EXPECT_EQ("", qortest::readText(dbPath("stray.txt"))) << "what the archive lacks goes";

  // Damaged, missing or another database's archive: refused, the database stays.
  const std::string archive = store.store + "DELTA\\ARCHIVE.arc\\Sales1.arc";
  const std::string good = qortest::readText(archive);
  ASSERT_FALSE(good.empty());
  ASSERT_EQ(0, QorClearDatabase(ann));
  std::string altered = good;
  altered[good.size() / 2] ^= 1;
  for (const std::string &bad : {good.substr(0, good.size() - 2), altered}) {
    qortest::writeText(archive, bad);
    EXPECT_EQ(QOR_STS_STORE, refused(QorRestore(ann, "S", "B", "Sales1", 1)));
    EXPECT_EQ("", cells());
  }
  qortest::writeText(archive, good);
  EXPECT_EQ(QOR_STS_NO_OBJECT, refused(QorRestore(ann, "S", "B", "Nothing", 1)));
  EXPECT_EQ(QOR_STS_ARGUMENT, refused(QorRestore(other, "S", "C", "Sales1", 1))) << "an archive of S:B only";
  EXPECT_EQ(QOR_STS_NAME, refused(QorArchive(ann, "S", "B", "TooLongName", 1)));
  EXPECT_EQ(QOR_STS_NAME, refused(QorArchive(ann, "S", "B", "..", 1)));
  QORHCTX cal = active("cal");
  EXPECT_EQ(QOR_STS_ACCESS, refused(QorArchive(cal, "S", "B", "Mine", 1))) << "archives need database rights";
}

namespace {

// HMAC-SHA256 of text under key.
std::string hmac(const std::string &key, const std::string &text) {
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  unsigned char out[32] = {};
  BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG);
  BCryptCreateHash(alg, &hash, nullptr, 0, (PUCHAR)key.data(), (ULONG)key.size(), 0);
  BCryptHashData(hash, (PUCHAR)text.data(), (ULONG)text.size(), 0);
  BCryptFinishHash(hash, out, sizeof out, 0);
  BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(alg, 0);
  return std::string((const char *)out, sizeof out);
}

// An archive as the earlier format stored it, made from one the server stored now (its key id
// and seal, 40 bytes, dropped, its format 1, its sum redone): bare, or, given the partition
// store key, sealed the way the last version sealed archives (a key drawn from that key for
// archives, over the server's name, the archive's name and the bytes).
std::string earlierArchive(const std::string &current, const std::string &server, const std::string &name,
                           const std::string &partitionKey) {
  std::string packed = current.substr(0, current.size() - 40 - 4);
  const uint32_t format = 1;
  memcpy(&packed[4], &format, 4);
  uint32_t sum = 2166136261u;
  for (unsigned char c : packed) sum = (sum ^ c) * 16777619u;
  packed.append((const char *)&sum, 4);
  if (partitionKey.empty()) return packed;
  const std::string head = std::to_string(server.size()) + ":" + server + std::to_string(name.size()) + ":" + name;
  return packed + hmac(hmac(partitionKey, std::string("store seal") + '\0' + "archive"), head + packed);
}

}  // namespace

// A backup outlives the partition key: the archive restores, as it was made, after
// partition.key is deleted, after it is replaced by another computer's (which does not open
// here) and once the whole store is moved to another folder.
TEST_F(DbOpsTest, ArchivesRestoreAfterThePartitionKeyIsLostAndTheStoreMoves) {
  std::string where = store.store;  // the store's root; the last row moves it
  qortest::writeText(where + "partition.key", std::string(32, '\x11'));  // an earlier store's, in clear
  QORHCTX ann = active("ann");
  ASSERT_EQ(0, QorSetDatabaseNote(ann, "S", "B", "Budget figures"));
  ASSERT_EQ(0, QorArchive(ann, "S", "B", "Keep", 1));
  ASSERT_EQ(0, pollToEnd(ann));
  QorLogout(ann);
  const std::string moved = store.root + "moved\\";
  struct Row {
    const char *change;
    std::function<void()> apply;
  } rows[] = {
      {"partition.key deleted", [&] { DeleteFileA((where + "partition.key").c_str()); }},
      {"partition.key replaced by another computer's",
       [&] { qortest::writeText(where + "partition.key", "QPK1" + std::string(230, '\x5a')); }},
      {"the store moved to another folder",
       [&] {
         ASSERT_TRUE(MoveFileA(where.substr(0, where.size() - 1).c_str(), moved.substr(0, moved.size() - 1).c_str()));
         SetEnvironmentVariableA("QORSTORE", moved.c_str());
         where = moved;
       }},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.change);
    r.apply();
    QORHCTX ctx = active("ann");
    ASSERT_EQ(0, QorClearDatabase(ctx));
    ASSERT_EQ(0, QorSetDatabaseNote(ctx, "S", "B", nullptr));
    uint16_t count = 0;
    char *list = nullptr;
    ASSERT_EQ(0, qORListArchiveObjects(ctx, &count, &list));
    EXPECT_EQ(std::vector<std::string>{"Keep"}, names(list, count, 9));
    messages().clear();
    EXPECT_EQ(0, QorRestore(ctx, "S", "B", "Keep", 1));
    EXPECT_EQ(0, pollToEnd(ctx));
    for (const qortest::Message &m : messages()) ADD_FAILURE() << "no message expected: " << m.text;
    EXPECT_EQ(kSeeded, cells());
    char *note = nullptr;
    ASSERT_EQ(0, QorGetDatabaseNote(ctx, "S", "B", &note));
    EXPECT_EQ("Budget figures", text(note));
    QorLogout(ctx);
  }
}

// What the seal guards is still refused, each refusal naming its cause: the seal (an edited
// archive, one copied over another database's), the key (archive.key gone, unreadable or
// another server's) or the format. The database stays as it was.
TEST_F(DbOpsTest, ArchivesRefusedNameTheirCause) {
  QORHCTX annB = active("ann"), annC = active("ann", "C");
  ASSERT_EQ(0, QorArchive(annB, "S", "B", "Keep", 1));
  ASSERT_EQ(0, pollToEnd(annB));
  ASSERT_EQ(0, QorArchive(annC, "S", "C", "Cee", 1));
  ASSERT_EQ(0, pollToEnd(annC));
  const std::string dir = store.store + "DELTA\\ARCHIVE.arc\\", keep = dir + "Keep.arc", cee = dir + "Cee.arc";
  const std::string key = store.store + "DELTA\\archive.key";
  const std::string good = qortest::readText(keep), ofC = qortest::readText(cee), goodKey = qortest::readText(key);
  ASSERT_EQ(36u, goodKey.size());
  std::string edited = good, format9 = good;
  edited[good.size() / 2] ^= 1;
  format9[4] = 9;
  using qor::Msg;
  const std::string seal = qor::wordFor("its seal does not match");
  struct Row {
    const char *what;
    std::string file, bytes;  // bytes "" removes the file
    QORHCTX restorer;
    const char *db, *name;
    std::string message;
  } rows[] = {
      {"a byte of its files changed", keep, edited, annB, "B", "Keep", qor::messageFor(Msg::ArchiveDamaged, {"Keep", seal})},
      {"copied over another database's archive", cee, good, annC, "C", "Cee",
       qor::messageFor(Msg::ArchiveDamaged, {"Cee", seal})},
      {"archive.key deleted", key, "", annB, "B", "Keep", qor::messageFor(Msg::ArchiveKeyMissing, {"Keep", "archive.key"})},
      {"archive.key cut", key, goodKey.substr(0, 20), annB, "B", "Keep",
       qor::messageFor(Msg::ArchiveKeyUnreadable, {"Keep", "archive.key"})},
      {"archive.key another server's", key, "QAK1" + std::string(32, '\x33'), annB, "B", "Keep",
       qor::messageFor(Msg::ArchiveOtherKey, {"Keep"})},
      {"a format this server does not read", keep, format9, annB, "B", "Keep",
       qor::messageFor(Msg::ArchiveUnknownFormat, {"Keep", "9"})},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    if (r.bytes.empty()) DeleteFileA(r.file.c_str());
    else qortest::writeText(r.file, r.bytes);
    const std::string before = cells(r.db);
    messages().clear();
    EXPECT_EQ(QOR_STS_STORE, QorRestore(r.restorer, "S", r.db, r.name, 1));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(r.message, messages().back().text);
    EXPECT_EQ(4, messages().back().level);
    EXPECT_EQ(before, cells(r.db));
    qortest::writeText(keep, good);
    qortest::writeText(cee, ofC);
    qortest::writeText(key, goodKey);
  }
  // An unreadable key is never replaced: no archive is made until it reads again.
  qortest::writeText(key, "not a key");
  messages().clear();
  EXPECT_EQ(QOR_STS_STORE, QorArchive(annB, "S", "B", "Keep", 1));
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(qor::messageFor(Msg::ArchiveNotMade, {"Keep", qor::wordFor("the archive key cannot be read")}),
            messages().back().text);
  EXPECT_EQ("not a key", qortest::readText(key));
  EXPECT_EQ(good, qortest::readText(keep));
}

// Archives of the earlier format, bare or sealed under the partition key, are taken over when
// the server's archive key is made: listed to their database's designer, sealed again in the
// current format, restored (with a message when their seal could not be checked), their name
// free for their database's next archive; a rename keeps the mark and a deletion takes them.
// One of the earlier format put in after the key was made is not read, blocks no name and goes
// with its database.
TEST_F(DbOpsTest, ArchivesOfTheEarlierFormatAreTakenOver) {
  const std::string root = store.store, dir = root + "DELTA\\ARCHIVE.arc\\", old = dir + "Old.arc";
  const std::string archiveKey = root + "DELTA\\archive.key", partitionKey(32, '\x2b');
  QORHCTX ann = active("ann");
  ASSERT_EQ(0, QorSetDatabaseNote(ann, "S", "B", "Kept before"));
  ASSERT_EQ(0, QorArchive(ann, "S", "B", "Old", 1));
  ASSERT_EQ(0, pollToEnd(ann));
  const std::string current = qortest::readText(old);
  const std::string unchecked = qor::messageFor(qor::Msg::ArchiveSealUnchecked, {"Old"});
  auto told = [&] {
    bool found = false;
    for (const qortest::Message &m : messages()) found = found || m.text == unchecked;
    return found;
  };
  // The server as the earlier version left it: no archive key, Old.arc in the earlier format.
  auto asEarlier = [&](const std::string &sealKey) {
    DeleteFileA(archiveKey.c_str());
    qortest::writeText(old, earlierArchive(current, "DELTA", "Old", sealKey));
  };
  struct Row {
    const char *archive;
    bool sealed;
    std::string partitionKeyFile;  // "" none
    bool checked;
  } rows[] = {
      {"without a seal", false, partitionKey, false},
      {"sealed under the partition key, which opens here", true, partitionKey, true},
      {"sealed under the partition key, since deleted", true, "", false},
      {"sealed under the partition key, replaced by another computer's", true, "QPK1" + std::string(230, '\x5a'), false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.archive);
    asEarlier(r.sealed ? partitionKey : "");
    if (r.partitionKeyFile.empty()) DeleteFileA((root + "partition.key").c_str());
    else qortest::writeText(root + "partition.key", r.partitionKeyFile);
    ASSERT_EQ(0, QorSetDatabaseNote(ann, "S", "B", "Changed since"));
    uint16_t count = 0;
    char *list = nullptr;
    ASSERT_EQ(0, qORListArchiveObjects(ann, &count, &list));
    EXPECT_EQ(std::vector<std::string>{"Old"}, names(list, count, 9));
    const std::string taken = qortest::readText(old);
    ASSERT_GT(taken.size(), 8u);
    EXPECT_EQ(2, taken[4]) << "sealed again in the current format";
    messages().clear();
    EXPECT_EQ(0, QorRestore(ann, "S", "B", "Old", 1));
    EXPECT_EQ(0, pollToEnd(ann));
    EXPECT_EQ(!r.checked, told());
    char *note = nullptr;
    ASSERT_EQ(0, QorGetDatabaseNote(ann, "S", "B", &note));
    EXPECT_EQ("Kept before", text(note));
    messages().clear();
    EXPECT_EQ(0, QorArchive(ann, "S", "B", "Old", 1)) << "its name is its database's";
    EXPECT_EQ(0, pollToEnd(ann));
    EXPECT_FALSE(told()) << "a new archive is checked";
  }

  // Renamed with its database, it keeps its mark; deleted with it.
  asEarlier("");
  QORHCTX sup = active("sup");
  ASSERT_EQ(0, QorRenameDatabase(sup, "S", "B", "Moved"));
  uint16_t access = 0;
  ASSERT_EQ(0, QorSetActive(sup, "S", "Moved", &access));
  messages().clear();
  EXPECT_EQ(0, QorRestore(sup, "S", "Moved", "Old", 1));
  EXPECT_EQ(0, pollToEnd(sup));
  EXPECT_TRUE(told());
  ASSERT_EQ(0, QorDeleteDatabase(sup, "S", "Moved"));
  EXPECT_EQ("", qortest::readText(old));

  // Put in after the key was made: not read, its name free, gone with its database.
  QORHCTX annC = active("ann", "C");
  ASSERT_EQ(0, QorArchive(annC, "S", "C", "Cee", 1));
  ASSERT_EQ(0, pollToEnd(annC));
  const std::string late = earlierArchive(qortest::readText(dir + "Cee.arc"), "DELTA", "Late", "");
  qortest::writeText(dir + "Late.arc", late);
  messages().clear();
  EXPECT_EQ(QOR_STS_STORE, QorRestore(annC, "S", "C", "Late", 1));
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(qor::messageFor(qor::Msg::ArchiveEarlierFormat, {"Late"}), messages().back().text);
  uint16_t count = 0;
  char *list = nullptr;
  ASSERT_EQ(0, qORListArchiveObjects(annC, &count, &list));
  EXPECT_EQ(std::vector<std::string>{"Cee"}, names(list, count, 9));
  EXPECT_EQ(late, qortest::readText(dir + "Late.arc")) << "left as it is";
  messages().clear();
  EXPECT_EQ(0, QorArchive(annC, "S", "C", "Late", 1)) << "it blocks no name";
  EXPECT_EQ(0, pollToEnd(annC));
  qortest::writeText(dir + "Gone.arc", late);
  QorLogout(annC);
  ASSERT_EQ(0, QorDeleteDatabase(sup, "S", "C"));
  for (const char *name : {"Cee", "Late", "Gone"}) EXPECT_EQ("", qortest::readText(dir + name + ".arc")) << name;
}

namespace {

// The files of a folder (not below it) with their bytes, size alone for one past 1 MiB: what a
// refused call must leave as it was.
std::string folderState(const std::string &dir) {
  std::string out;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const uint64_t size = ((uint64_t)fd.nFileSizeHigh << 32) | fd.nFileSizeLow;
    out += std::string(fd.cFileName) + " " + std::to_string(size) + "\n";
    if (size < (1u << 20)) out += qortest::readText(dir + fd.cFileName) + "\n";
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return out;
}

// A file of size bytes holding nothing written (sparse where the file system allows it).
void makeLargeFile(const std::string &path, LONGLONG size) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  LARGE_INTEGER at;
  at.QuadPart = size;
  EXPECT_TRUE(SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h));
  CloseHandle(h);
}

}  // namespace

// The take-over waits until every file of ARCHIVE.arc reads, and partition.key that checks the
// earlier seals: while one is held open without sharing (as a backup program or a virus scanner
// holds it) or cannot be read, the listing, an archive and a restore are refused naming the file
// and the cause, no key is made and nothing changes. Once it reads, the next call takes the
// earlier archive over, its seal checked, and it restores.
TEST_F(DbOpsTest, ATakeOverWaitsUntilEveryFileReads) {
  const std::string root = store.store, dir = root + "DELTA\\ARCHIVE.arc\\", old = dir + "Old.arc";
  const std::string archiveKey = root + "DELTA\\archive.key", partitionKey(32, '\x2b');
  qortest::writeText(root + "partition.key", partitionKey);
  QORHCTX ann = active("ann");
  ASSERT_EQ(0, QorSetDatabaseNote(ann, "S", "B", "Kept before"));
  ASSERT_EQ(0, QorArchive(ann, "S", "B", "Old", 1));
  ASSERT_EQ(0, pollToEnd(ann));
  const std::string earlier = earlierArchive(qortest::readText(old), "DELTA", "Old", partitionKey);
  const std::string heldOpen = qor::wordFor("another program holds it open");
  std::unique_ptr<qortest::HeldOpen> held;
  using qor::Msg;
  struct Row {
    const char *what;
    std::function<void()> obstruct, clear;
    std::string message;
  } rows[] = {
      {"the earlier archive held open", [&] { held.reset(new qortest::HeldOpen(old)); }, [&] { held.reset(); },
       qor::messageFor(Msg::FileUnreadableNow, {"ARCHIVE.arc\\Old.arc", heldOpen})},
      {"another file too large to be read", [&] { makeLargeFile(dir + "Big.arc", 0x80000000LL); },
       [&] { DeleteFileA((dir + "Big.arc").c_str()); },
       qor::messageFor(Msg::FileUnreadableNow, {"ARCHIVE.arc\\Big.arc", qor::wordFor("it cannot be read whole")})},
      {"partition.key held open", [&] { held.reset(new qortest::HeldOpen(root + "partition.key")); },
       [&] { held.reset(); }, qor::messageFor(Msg::PartitionKeyNotNow, {"partition.key", heldOpen})},
  };
  struct Call {
    const char *name;
    std::function<QORSTS()> run;
  } calls[] = {
      {"listing", [&] {
         uint16_t count = 0;
         char *list = nullptr;
         QORSTS st = qORListArchiveObjects(ann, &count, &list);
         names(list, count, 9);
         return st;
       }},
      {"archive", [&] { return QorArchive(ann, "S", "B", "New", 1); }},
      {"restore", [&] { return QorRestore(ann, "S", "B", "Old", 1); }},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    DeleteFileA(archiveKey.c_str());
    qortest::writeText(old, earlier);
    ASSERT_EQ(0, QorSetDatabaseNote(ann, "S", "B", "Changed since"));
    const std::string before = folderState(dir) + qortest::readText(archiveKey) + cells();
    r.obstruct();
    for (const Call &c : calls) {
      messages().clear();
      EXPECT_EQ(QOR_STS_STORE, c.run()) << c.name;
      ASSERT_FALSE(messages().empty()) << c.name;
      EXPECT_EQ(r.message, messages().back().text) << c.name;
      EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(archiveKey.c_str())) << c.name << ": no key made meanwhile";
    }
    r.clear();
    EXPECT_EQ(before, folderState(dir) + qortest::readText(archiveKey) + cells()) << "nothing changed";

    uint16_t count = 0;
    char *list = nullptr;
    ASSERT_EQ(0, qORListArchiveObjects(ann, &count, &list));
    EXPECT_EQ(std::vector<std::string>{"Old"}, names(list, count, 9));
    EXPECT_EQ(2, qortest::readText(old)[4]) << "taken over";
    messages().clear();
    EXPECT_EQ(0, QorRestore(ann, "S", "B", "Old", 1));
    EXPECT_EQ(0, pollToEnd(ann));
    for (const qortest::Message &m : messages()) ADD_FAILURE() << "no message expected (its seal checked): " << m.text;
    char *note = nullptr;
    ASSERT_EQ(0, QorGetDatabaseNote(ann, "S", "B", &note));
    EXPECT_EQ("Kept before", text(note));
  }
}

// Only a user who may archive and restore a database an earlier archive names (design rights,
// 0x0020), or a supervisor, starts the take-over: a reader's or a calculator's listing changes
// nothing, even while the earlier archive is held open and cannot tell whose it is.
TEST_F(DbOpsTest, OnlyThoseWhoMayArchiveTheDatabaseStartTheTakeOver) {
  const std::string root = store.store, dir = root + "DELTA\\ARCHIVE.arc\\", old = dir + "Old.arc";
  const std::string archiveKey = root + "DELTA\\archive.key";
  QORHCTX ann = active("ann");
  ASSERT_EQ(0, QorArchive(ann, "S", "B", "Old", 1));
  ASSERT_EQ(0, pollToEnd(ann));
  const std::string earlier = earlierArchive(qortest::readText(old), "DELTA", "Old", "");
  struct Row {
    const char *user;
    bool held, takesOver;
  } rows[] = {
      {"ron", false, false},  // reads S:B
      {"cal", false, false},  // calculates on S:B
      {"ron", true, false},
      {"ann", false, true},   // designs S:B
      {"sup", false, true},   // a supervisor
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(std::string(r.user) + (r.held ? ", the earlier archive held open" : ""));
    DeleteFileA(archiveKey.c_str());
    qortest::writeText(old, earlier);
    const std::string before = folderState(dir);
    QORHCTX ctx = active(r.user);
    qortest::HeldOpen held(r.held ? old : std::string());
    uint16_t count = 0;
    char *list = nullptr;
    EXPECT_EQ(0, qORListArchiveObjects(ctx, &count, &list));
    names(list, count, 9);
    held.release();
    if (r.takesOver) {
      EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(archiveKey.c_str()));
      EXPECT_EQ(2, qortest::readText(old)[4]);
    } else {
      EXPECT_EQ(before, folderState(dir)) << "nothing changed";
      EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(archiveKey.c_str())) << "no key made";
    }
    QorLogout(ctx);
  }
}

// archive.key is never made again while archives sealed under a key are kept. Gone, damaged or
// held open, it refuses a new archive with its own message, naming the file and what to do,
// before the archive's, and nothing changes; put back, every archive restores and the new one
// is made.
TEST_F(DbOpsTest, TheArchiveKeyIsNeverMadeAgainWhileArchivesSealedUnderItAreKept) {
  QORHCTX ann = active("ann");
  ASSERT_EQ(0, QorArchive(ann, "S", "B", "Keep", 1));
  ASSERT_EQ(0, pollToEnd(ann));
  const std::string dir = store.store + "DELTA\\ARCHIVE.arc\\", key = store.store + "DELTA\\archive.key";
  const std::string goodKey = qortest::readText(key), damaged = goodKey.substr(0, 20);
  std::unique_ptr<qortest::HeldOpen> held;
  using qor::Msg;
  const std::string unreadable = qor::wordFor("the archive key cannot be read");
  struct Row {
    const char *what;
    std::function<void()> apply;
    std::string keyMessage, archiveMessage, keyAfter;  // keyAfter: archive.key's bytes once let go
  } rows[] = {
      {"deleted", [&] { DeleteFileA(key.c_str()); }, qor::messageFor(Msg::ArchiveKeyLost, {"archive.key", "Keep"}),
       qor::messageFor(Msg::ArchiveNotMade, {"New", qor::wordFor("the archive key is missing")}), ""},
      {"damaged", [&] { qortest::writeText(key, damaged); }, qor::messageFor(Msg::ArchiveKeyDamaged, {"archive.key"}),
       qor::messageFor(Msg::ArchiveNotMade, {"New", unreadable}), damaged},
      {"held open", [&] { held.reset(new qortest::HeldOpen(key)); },
       qor::messageFor(Msg::FileUnreadableNow, {"archive.key", qor::wordFor("another program holds it open")}),
       qor::messageFor(Msg::ArchiveNotMade, {"New", unreadable}), goodKey},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    const std::string before = folderState(dir);
    r.apply();
    messages().clear();
    EXPECT_EQ(QOR_STS_STORE, QorArchive(ann, "S", "B", "New", 1));
    ASSERT_GE(messages().size(), 2u);
    EXPECT_EQ(r.keyMessage, messages()[messages().size() - 2].text);
    EXPECT_EQ(r.archiveMessage, messages().back().text);
    held.reset();
    EXPECT_EQ(before, folderState(dir)) << "no archive made or sealed again";
    EXPECT_EQ(r.keyAfter, qortest::readText(key)) << "the key file as it was left";

    qortest::writeText(key, goodKey);
    messages().clear();
    EXPECT_EQ(0, QorRestore(ann, "S", "B", "Keep", 1));
    EXPECT_EQ(0, pollToEnd(ann));
    for (const qortest::Message &m : messages()) ADD_FAILURE() << "no message expected: " << m.text;
  }
  EXPECT_EQ(0, QorArchive(ann, "S", "B", "New", 1));
  EXPECT_EQ(0, pollToEnd(ann));
  EXPECT_EQ(goodKey, qortest::readText(key));
}

TEST_F(DbOpsTest, ActiveAliasTablePerContext) {
  QORHCTX ron = active("ron"), ann = active("ann");
  uint16_t count = 0;
  char *list = nullptr;
  ASSERT_EQ(0, QorListAliases(ron, &count, &list));
  EXPECT_EQ((std::vector<std::string>{"Default", "Long"}), names(list, count, 31));
  char *name = nullptr;
  ASSERT_EQ(0, QorGetAlias(ron, &name));
  EXPECT_EQ("Default", text(name));
  ASSERT_EQ(0, QorSetAlias(ron, "long"));
  ASSERT_EQ(0, QorGetAlias(ron, &name));
  EXPECT_EQ("Long", text(name));
  ASSERT_EQ(0, QorGetAlias(ann, &name));
  EXPECT_EQ("Default", text(name)) << "another context keeps its own";
  EXPECT_EQ(QOR_STS_NO_OBJECT, refused(QorSetAlias(ron, "French")));
}

TEST_F(DbOpsTest, NoteReadSetClearedAndBounded) {
  QORHCTX ann = active("ann"), ron = active("ron");
  char *note = nullptr;
  // The note is its designer's: a reader neither reads nor sets it.
  EXPECT_EQ(QOR_STS_ACCESS, refused(QorGetDatabaseNote(ron, "S", "B", &note)));
  EXPECT_EQ(nullptr, note);
  EXPECT_EQ(QOR_STS_ACCESS, refused(QorSetDatabaseNote(ron, "S", "B", "mine")));
  ASSERT_EQ(0, QorGetDatabaseNote(ann, "S", "B", &note));
  EXPECT_EQ("", text(note));
  const std::string full(65536, 'n');
  ASSERT_EQ(0, QorSetDatabaseNote(ann, "S", "B", full.c_str()));
  ASSERT_EQ(0, QorGetDatabaseNote(ann, "S", "B", &note));
  EXPECT_EQ(full, text(note));
  EXPECT_EQ(QOR_STS_ARGUMENT, refused(QorSetDatabaseNote(ann, "S", "B", (full + "n").c_str())));
  ASSERT_EQ(0, QorSetDatabaseNote(ann, "S", "B", nullptr));
  ASSERT_EQ(0, QorGetDatabaseNote(ann, "S", "B", &note));
  EXPECT_EQ("", text(note)) << "cleared";
  ASSERT_EQ(0, QorSetDatabaseNote(ann, "S", "B", "\x83\x81\x83\x82"));
  ASSERT_EQ(0, QorGetDatabaseNote(ann, "S", "B", &note));
  EXPECT_EQ("\x83\x81\x83\x82", text(note));
}
