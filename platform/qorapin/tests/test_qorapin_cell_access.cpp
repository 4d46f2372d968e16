// Security filters taking effect on the cells: a data load, a block clear and the clear of all
// data by a user whose filters (own, through a group, or two at once) name cells with no, read
// or write access. A cell the user may not write keeps its value and is counted in a level-3
// message; a user with database rights is never restricted. A user of filter access alone
// reads, exports and loads exactly what his filter rows grant.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qorapin.h"
#include "qorapin_dbops.h"
#include "test_qorapin_support.h"

using qortest::messages;

namespace {

// Year dense, Market sparse; usr writes and calculates (0x0117), des designs, grp is a group
// holding usr. Four cells, Jan/NR input and the others calculated; the data file (on the
// server, and the same records on the client side) writes all four.
const char kBase[] =
    "server DELTA\nuser sup 0xFFFF sup-pw\nuser usr 0 usr-pw\nuser des 0 des-pw\ngroup grp 0 usr\n"
    "app S\ndb S B\n"
    "outline S B B\n"
    "dim Year time dense\n.Qtr1\n..Jan\n..Feb\n.Qtr2\n"
    "dim Market standard sparse\n.East\n..NR\n.West\n"
    "end\n"
    "cell S B 1 I Jan NR\ncell S B 2 C Feb NR\ncell S B 3 C Jan West\ncell S B 4 C Qtr2 East\n"
    "object S B 0x800 Data Jan NR 10\\nFeb NR 20\\nJan West 30\\nQtr2 East 40\\n\n";

std::set<std::string> lines(const std::string &text) {
  std::set<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) out.insert(l);
  return out;
}

struct Case {
  const char *what;
  const char *user;      // who loads and clears
  const char *security;  // filters and access records added to the base
  const char *loaded;    // the cells after the load, "|" separated lines joined by ";"
  unsigned loadRefused;
  const char *cleared;   // the cells after "CLEARBLOCK NONINPUT;"
  unsigned clearRefused;
  const char *clearedAll;  // the cells after clearing all data
  unsigned clearAllRefused;
};

std::set<std::string> cellSet(const char *joined) {
  std::string text(joined);
  for (char &c : text)
    if (c == ';') c = '\n';
  return lines(text);
}

const char kAllLoaded[] = "Jan|NR|10|I;Feb|NR|20|I;Jan|West|30|I;Qtr2|East|40|I";
const char kNyKept[] = "Jan|NR|1|I;Feb|NR|2|C;Jan|West|30|I;Qtr2|East|40|I";
const char kBaseCells[] = "Jan|NR|1|I;Feb|NR|2|C;Jan|West|3|C;Qtr2|East|4|C";

const Case kCases[] = {
    {"no filter", "usr", "dbaccess usr S B 0x0117\n", kAllLoaded, 0, "Jan|NR|1|I", 0, "", 0},
    {"own filter, no access to NR", "usr", "filter S B f1 0 @CHILDREN(East)\ndbaccess usr S B 0x0117 f1\n", kNyKept, 2,
     "Jan|NR|1|I;Feb|NR|2|C", 1, "Jan|NR|1|I;Feb|NR|2|C", 2},
    {"own filter, read access to NR", "usr", "filter S B f1 0x0111 NR\ndbaccess usr S B 0x0117 f1\n", kNyKept, 2,
     "Jan|NR|1|I;Feb|NR|2|C", 1, "Jan|NR|1|I;Feb|NR|2|C", 2},
    {"own filter, write access to NR", "usr", "filter S B f1 0x0113 NR\ndbaccess usr S B 0x0117 f1\n", kAllLoaded, 0,
     "Jan|NR|1|I", 0, "", 0},
    {"a group's filter, no access to NR", "usr",
     "filter S B f1 0 NR\ndbaccess usr S B 0x0117\ndbaccess grp S B 0x0111 f1\n", kNyKept, 2,
     "Jan|NR|1|I;Feb|NR|2|C", 1, "Jan|NR|1|I;Feb|NR|2|C", 2},
    // Own: nothing of NR. The group's: write on Jan. Jan/NR gets the higher (write).
    {"two filters, the higher access wins", "usr",
     "filter S B f1 0 NR\nfilter S B f2 0x0113 Jan\ndbaccess usr S B 0x0117 f1\ndbaccess grp S B 0x0111 f2\n",
     "Jan|NR|10|I;Feb|NR|2|C;Jan|West|30|I;Qtr2|East|40|I", 1, "Jan|NR|1|I;Feb|NR|2|C", 1, "Feb|NR|2|C", 1},
    // Two rows of one filter: read on all of Qtr1, none on West.
    {"one filter of two rows", "usr", "filter S B f1 0x0111 @IDESCENDANTS(Qtr1)\nfilter S B f1 0 West\n"
                                      "dbaccess usr S B 0x0117 f1\n",
     "Jan|NR|1|I;Feb|NR|2|C;Jan|West|3|C;Qtr2|East|40|I", 3, "Jan|NR|1|I;Feb|NR|2|C;Jan|West|3|C", 2,
     "Jan|NR|1|I;Feb|NR|2|C;Jan|West|3|C", 3},
    {"a designer is never restricted", "des", "filter S B f1 0 NR\ndbaccess des S B 0x0137 f1\n", kAllLoaded, 0,
     "Jan|NR|1|I", 0, "", 0},
    {"a writer whose filter denies West", "usr", "filter S B f1 0 West\ndbaccess usr S B 0x0113 f1\n",
     "Jan|NR|10|I;Feb|NR|20|I;Jan|West|3|C;Qtr2|East|40|I", 1, "Jan|NR|1|I;Jan|West|3|C", 1, "Jan|West|3|C", 1},
    // Filter access alone: a cell no row names is neither read nor written.
    {"filter access alone, rows writing NR and reading West", "usr",
     "filter S B f1 0x0113 NR\nfilter S B f1 0x0111 West\ndbaccess usr S B 0x0110 f1\n",
     "Jan|NR|10|I;Feb|NR|20|I;Jan|West|3|C;Qtr2|East|4|C", 2, "Jan|NR|1|I;Jan|West|3|C;Qtr2|East|4|C", 2,
     "Jan|West|3|C;Qtr2|East|4|C", 2},
    {"filter access alone, a row reading Qtr1", "usr",
     "filter S B f1 0x0111 @IDESCENDANTS(Qtr1)\ndbaccess usr S B 0x0110 f1\n", kBaseCells, 4, kBaseCells, 3,
     kBaseCells, 4},
    {"filter access alone, no filter", "usr", "dbaccess usr S B 0x0110\n", kBaseCells, 4, kBaseCells, 3, kBaseCells,
     4},
};

class CellAccessTest : public ::testing::Test {
 protected:
  qortest::Store store{"server DELTA\n"};
  qortest::Library lib;
  std::string clientPath;

  void SetUp() override { QorTestSetProcess(0, 0); }
  void TearDown() override { QorTestSetProcess(QOR_PROCESS_DEFAULT, 0); }

  QORHCTX active(const char *user) {
    QORHCTX ctx = 0;
    uint16_t access = 0;
    std::string pw = std::string(user) + "-pw";
    EXPECT_EQ(0, QorLogin(lib.inst, "DELTA", user, pw.c_str(), &access, &ctx)) << user;
    EXPECT_EQ(0, QorSetActive(ctx, "S", "B", &access)) << user;
    return ctx;
  }
  // The report output the context holds, read to its end.
  std::string report(QORHCTX ctx) {
    std::string out;
    for (char *piece = nullptr; QorGetString(ctx, &piece) == 0 && piece; piece = nullptr) {
      out += piece;
      QorFree(lib.inst, piece);
    }
    return out;
  }
  // The data file's records in the client folder; a client source is named by its path.
  QOROBJDEF clientData() {
    char *path = nullptr;
    EXPECT_EQ(0, QorGetLocalPath(lib.local, QOR_OBJ_TXT, "S", "B", "Data", 1, &path));
    if (path) {
      clientPath = path;
      qortest::writeText(clientPath, "Jan NR 10\nFeb NR 20\nJan West 30\nQtr2 East 40\n");
      QorFree(lib.inst, path);
    }
    return QOROBJDEF{lib.local, QOR_OBJ_TXT, const_cast<char *>("S"), const_cast<char *>("B"), &clientPath[0]};
  }
  void waitForOperation(QORHCTX ctx) {
    QORPROCSTATE state = {};
    do {
      ASSERT_EQ(0, QorGetProcessState(ctx, &state));
    } while (state.running);
  }
  std::set<std::string> cells() {
    char text[4096] = "";
    uint32_t needed = 0;
    if (QorTestReadCells("DELTA", "S", "B", text, sizeof text, &needed)) return {"damaged"};
    return lines(text);
  }
  // The count the level-3 message gives (0 when none was sent); the messages are cleared.
  unsigned refusedCount() {
    unsigned count = 0;
    int found = 0;
    for (const qortest::Message &m : messages())
      if (m.level == 3 && m.number == QOR_MSG_CELLS_REFUSED) {
        found++;
        count = (unsigned)strtoul(m.text.c_str(), nullptr, 10);
      }
    EXPECT_LE(found, 1);
    messages().clear();
    return count;
  }
};

TEST_F(CellAccessTest, FiltersDecideWhichCellsALoadAndAClearMayWrite) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(), (std::string(kBase) + c.security).c_str()));
    QORHCTX ctx = active(c.user);
    messages().clear();
    // Filter access alone reads none of the database's objects: its loads come from the client.
    const bool client = strstr(c.security, " 0x0110") != nullptr;
    QOROBJDEF data = client ? clientData() : QOROBJDEF{ctx, QOR_OBJ_TXT, const_cast<char *>("S"),
                                                       const_cast<char *>("B"), const_cast<char *>("Data")};
    QORMBRERR *errors = nullptr;
    ASSERT_EQ(0, QorImport(ctx, nullptr, &data, &errors, nullptr, 0));
    EXPECT_EQ(nullptr, errors) << "a refused cell is no refused record";
    QorFreeMbrErr(0, errors);
    EXPECT_EQ(cellSet(c.loaded), cells()) << "load";
    EXPECT_EQ(c.loadRefused, refusedCount()) << "load";

    ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(), (std::string(kBase) + c.security).c_str()));
    QorLogout(ctx);
    ctx = active(c.user);
    messages().clear();
    ASSERT_EQ(0, QorBeginCalc(ctx, 1));
    ASSERT_EQ(0, QorSendString(ctx, "CLEARBLOCK NONINPUT;"));
    ASSERT_EQ(0, QorEndCalc(ctx));
    QORPROCSTATE state = {};
    do {
      ASSERT_EQ(0, QorGetProcessState(ctx, &state));
    } while (state.running);
    EXPECT_EQ(cellSet(c.cleared), cells()) << "clear";
    EXPECT_EQ(c.clearRefused, refusedCount()) << "clear";

    ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(), (std::string(kBase) + c.security).c_str()));
    QorLogout(ctx);
    ctx = active(c.user);
    messages().clear();
    ASSERT_EQ(0, QorClearDatabase(ctx));
    EXPECT_EQ(cellSet(c.clearedAll), cells()) << "clear all";
    EXPECT_EQ(c.clearAllRefused, refusedCount()) << "clear all";
    QorLogout(ctx);
  }
}

// The upper-block clear asks the same check: a cell of East (sparse, with children) stays
// when the user's filter gives no access to it.
TEST_F(CellAccessTest, UpperBlockClearKeepsRefusedCells) {
  ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(), (std::string(kBase) +
                                                        "filter S B f1 0x0111 Qtr2\ndbaccess usr S B 0x0117 f1\n")
                                                           .c_str()));
  QORHCTX ctx = active("usr");
  messages().clear();
  ASSERT_EQ(0, QorBeginCalc(ctx, 1));
  ASSERT_EQ(0, QorSendString(ctx, "CLEARBLOCK UPPER;"));
  ASSERT_EQ(0, QorEndCalc(ctx));
  QORPROCSTATE state = {};
  do {
    ASSERT_EQ(0, QorGetProcessState(ctx, &state));
  } while (state.running);
  EXPECT_EQ(cellSet("Jan|NR|1|I;Feb|NR|2|C;Jan|West|3|C;Qtr2|East|4|C"), cells());
  EXPECT_EQ(1u, refusedCount());
  QorLogout(ctx);
}

// A user of filter access alone whose row grants read on Qtr1: his reports (the console's
// road and the composer's) and his export hold the cells of Qtr1 and nothing else, as the
// supervisor's hold every cell; calls on the database that read no cells (its data files
// among them) keep asking read access, and calculating asks calculation access.
TEST_F(CellAccessTest, FilterAccessAloneReadsWhatItsRowsGrant) {
  ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(),
                                (std::string(kBase) +
                                 "filter S B f1 0x0111 @IDESCENDANTS(Qtr1)\ndbaccess usr S B 0x0110 f1\n")
                                    .c_str()));
  const char script[] = "{SUPHEADING} {TABDELIM}\r\n<ROW(\"Year\",\"Market\")\n\"Jan\" \"Qtr2\" \"NR\" \"East\"\r\n!";
  const struct {
    const char *user;
    const char *report;
    bool qtr2Exported;
  } cases[] = {
      {"sup", "Jan\tNR\t1\nJan\tEast\t#Missing\nQtr2\tNR\t#Missing\nQtr2\tEast\t4\n", true},
      {"usr", "Jan\tNR\t1\nJan\tEast\t#Missing\nQtr2\tNR\t#Missing\nQtr2\tEast\t#Missing\n", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.user);
    QORHCTX ctx = active(c.user);
    ASSERT_EQ(0, QorBeginReport(ctx, 1, 0));
    ASSERT_EQ(0, QorSendString(ctx, script));
    ASSERT_EQ(0, QorEndReport(ctx));
    EXPECT_EQ(c.report, report(ctx)) << "the console's report";
    ASSERT_EQ(0, QorReport(ctx, 1, 0, script));
    EXPECT_EQ(c.report, report(ctx)) << "the composer's report";

    ASSERT_EQ(0, QorExport(ctx, "S", "B", "out.txt", 1, 1));
    waitForOperation(ctx);
    const std::string exported = qortest::readText(store.store + "DELTA\\app\\S\\B\\EXPORT.out\\out.txt");
    for (const char *line : {"\"Jan\" \"NR\" 1\r\n", "\"Feb\" \"NR\" 2\r\n", "\"Jan\" \"West\" 3\r\n"})
      EXPECT_NE(std::string::npos, exported.find(line)) << line << " in " << exported;
    EXPECT_EQ(c.qtr2Exported, exported.find("\"Qtr2\" \"East\" 4\r\n") != std::string::npos) << exported;
    QorLogout(ctx);
  }
  QORHCTX ctx = active("usr");
  messages().clear();
  EXPECT_EQ(QOR_STS_ACCESS, QorSetAlias(ctx, "Default")) << "no cell read";
  QORDBINFO *info = nullptr;
  EXPECT_EQ(QOR_STS_ACCESS, QorGetDatabaseInfo(ctx, "S", "B", &info)) << "no cell read";
  EXPECT_EQ(nullptr, info);
  QOROBJDEF stored{ctx, QOR_OBJ_TXT, const_cast<char *>("S"), const_cast<char *>("B"), const_cast<char *>("Data")};
  QORMBRERR *errors = nullptr;
  EXPECT_EQ(QOR_STS_ACCESS, QorImport(ctx, nullptr, &stored, &errors, nullptr, 0)) << "a data file of the database";
  QorFreeMbrErr(0, errors);
  EXPECT_EQ(QOR_STS_ACCESS, QorDefaultCalc(ctx)) << "a calculation";
  ASSERT_EQ(0, QorBeginCalc(ctx, 1));
  ASSERT_EQ(0, QorSendString(ctx, "CALC ALL;"));
  EXPECT_EQ(QOR_STS_ACCESS, QorEndCalc(ctx)) << "a calculation text";
  EXPECT_EQ(cellSet(kBaseCells), cells());
  QorLogout(ctx);
}

}  // namespace
