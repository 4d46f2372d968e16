// The database operations of the embedded server: calculations (default, stored script,
// sent text) consolidating small outlines, a cancelled one changing nothing; exports by level
// and the names they refuse; archive, clear and restore giving back cells and settings, a
// damaged archive refused; the active alias table, the default calculation and the note.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qorapin_dbops.h"
#include "test_qorapin_support.h"

using qortest::messages;

namespace {

// Year dense, Market sparse with West left out ("~") and Boston subtracted.
const char kDb[] =
    "server DELTA\nuser sup 0xFFFF sup-pw\nuser ann 0 ann-pw\nuser cal 0 cal-pw\nuser ron 0 ron-pw\n"
    "app S\ndb S B\ndb S C\ndbaccess ann S B 0x0137\ndbaccess cal S B 0x0115\ndbaccess ron S B 0x0111\n"
    "dbaccess ann S C 0x0137\n"
    "outline S B B\naliastable Long\n"
    "dim Year time dense\n.Qtr1\n..Jan\n..Feb\n.Qtr2\n..Apr cons=*\n"
    "dim Market standard sparse\n.East\n..NY\n..Boston cons=-\n.West cons=~\n"
    "end\n"
    "object S B 2 Rollup CALC DIM(Year);\n"
    "object S B 2 Bad AGG(Year);\n"
    "cell S B 10 I Jan NY\ncell S B 3 I Jan Boston\ncell S B 5 I Feb NY\ncell S B 2 I Apr NY\n"
    "cell S B 7 I Jan West\ncell S B 99 C Qtr2 Boston\n"
    "datastatus S B 1\n";

const char kSeeded[] = "Jan|NY|10|I\nJan|Boston|3|I\nJan|West|7|I\nFeb|NY|5|I\nApr|NY|2|I\nQtr2|Boston|99|C\n";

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
  // Jan: NY 10 - Boston 3 = East 7, West 7 left out: Market 7. Qtr1 adds Jan and Feb;
  // Qtr2 multiplies its only child Apr; the stale Qtr2/Boston goes.
  const std::string calculated =
      "Jan|NY|10|I\nJan|Boston|3|I\nJan|West|7|I\nFeb|NY|5|I\nApr|NY|2|I\nQtr1|NY|15|C\nQtr1|Boston|3|C\n"
      "Qtr1|West|7|C\nQtr2|NY|2|C\nYear|NY|17|C\nYear|Boston|3|C\nYear|West|7|C\nJan|East|7|C\nJan|Market|7|C\n"
      "Feb|East|5|C\nFeb|Market|5|C\nApr|East|2|C\nApr|Market|2|C\nQtr1|East|12|C\nQtr1|Market|12|C\n"
      "Qtr2|East|2|C\nQtr2|Market|2|C\nYear|East|14|C\nYear|Market|14|C\n";
  struct Case {
    const char *how;
    QORSTS (*start)(QORHCTX);
    const char *want;
  } cases[] = {
      {"default (none set: CALC ALL)", [](QORHCTX c) { return QorDefaultCalc(c); }, calculated.c_str()},
      {"stored script", [](QORHCTX c) { return QorCalcFile(c, c, "S", "B", "Rollup", 1); },
       "Jan|NY|10|I\nJan|Boston|3|I\nJan|West|7|I\nFeb|NY|5|I\nApr|NY|2|I\nQtr1|NY|15|C\nQtr1|Boston|3|C\n"
       "Qtr1|West|7|C\nQtr2|NY|2|C\nYear|NY|17|C\nYear|Boston|3|C\nYear|West|7|C\n"},
      {"sent text",
       [](QORHCTX c) {
         if (QORSTS st = QorBeginCalc(c, 1)) return st;
         if (QORSTS st = QorSendString(c, "SET AGGMISSG ON;\nCALC DIM(Market);")) return st;
         return QorEndCalc(c);
       },
       "Jan|NY|10|I\nJan|Boston|3|I\nJan|West|7|I\nFeb|NY|5|I\nApr|NY|2|I\nQtr2|Boston|99|C\nJan|East|7|C\n"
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
  // Focus (left out of Market) holds Boston and NY shared, NY subtracted: 3 - 10.
  const std::string db = std::string(kDb) +
                         "outline S C C\ndim Year time dense\n.Jan\n.Feb\n"
                         "dim Market standard sparse\n.East\n..NY\n..Boston\n.Focus cons=~\n..Boston share=3\n"
                         "..NY share=3 cons=-\nend\ncell S C 10 I Jan NY\ncell S C 3 I Jan Boston\ndatastatus S C 1\n";
  ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(), db.c_str()));
  QORHCTX ann = active("ann", "C");
  ASSERT_EQ(0, QorDefaultCalc(ann));
  EXPECT_EQ(0, pollToEnd(ann));
  EXPECT_EQ(lines("Jan|NY|10|I\nJan|Boston|3|I\nYear|NY|10|C\nYear|Boston|3|C\nJan|East|13|C\nJan|Focus|-7|C\n"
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
  EXPECT_NE(std::string::npos, cells().find("Year|NY|17|C")) << "the text ran";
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
      {1, "\"Jan\" \"NY\" 10\r\n\"Jan\" \"Boston\" 3\r\n\"Jan\" \"West\" 7\r\n\"Feb\" \"NY\" 5\r\n\"Apr\" \"NY\" 2\r\n"
          "\"Qtr2\" \"Boston\" 99\r\n"},
      {2, "\"Jan\" \"NY\" 10\r\n\"Jan\" \"Boston\" 3\r\n\"Jan\" \"West\" 7\r\n\"Feb\" \"NY\" 5\r\n\"Apr\" \"NY\" 2\r\n"},
      {3, "\"Jan\" \"NY\" 10\r\n\"Jan\" \"Boston\" 3\r\n\"Jan\" \"West\" 7\r\n\"Feb\" \"NY\" 5\r\n\"Apr\" \"NY\" 2\r\n"},
  };
  for (const Level &l : levels) {
    ASSERT_EQ(0, QorExport(ron, "S", "B", "out.txt", l.level, 1)) << l.level;
    EXPECT_EQ(0, pollToEnd(ron));
    EXPECT_EQ(l.want, qortest::readText(dbPath("EXPORT.out\\out.txt"))) << l.level;
  }
  ASSERT_EQ(0, QorExport(ron, "S", "B", "cols.txt", 3, 0));
  EXPECT_EQ(0, pollToEnd(ron));
  EXPECT_EQ("\"Boston\" \"NY\" \"West\"\r\n\"Jan\" 3 10 7\r\n\"Feb\" #Mi 5 #Mi\r\n\"Apr\" #Mi 2 #Mi\r\n",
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
