// Security filters taking effect on the cells: a data load and a block clear by a user whose
// filters (own, through a group, or two at once) name cells with no, read or write access. A
// cell the user may not write keeps its value and is counted in a level-3 message; a user
// with database rights is never restricted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qorapin.h"
#include "test_qorapin_support.h"

using qortest::messages;

namespace {

// Year dense, Market sparse; usr writes and calculates (0x0117), des designs, grp is a group
// holding usr. Four cells, Jan/NY input and the others calculated; the data file writes all
// four.
const char kBase[] =
    "server DELTA\nuser sup 0xFFFF sup-pw\nuser usr 0 usr-pw\nuser des 0 des-pw\ngroup grp 0 usr\n"
    "app S\ndb S B\n"
    "outline S B B\n"
    "dim Year time dense\n.Qtr1\n..Jan\n..Feb\n.Qtr2\n"
    "dim Market standard sparse\n.East\n..NY\n.West\n"
    "end\n"
    "cell S B 1 I Jan NY\ncell S B 2 C Feb NY\ncell S B 3 C Jan West\ncell S B 4 C Qtr2 East\n"
    "object S B 0x800 Data Jan NY 10\\nFeb NY 20\\nJan West 30\\nQtr2 East 40\\n\n";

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
};

std::set<std::string> cellSet(const char *joined) {
  std::string text(joined);
  for (char &c : text)
    if (c == ';') c = '\n';
  return lines(text);
}

const char kAllLoaded[] = "Jan|NY|10|I;Feb|NY|20|I;Jan|West|30|I;Qtr2|East|40|I";
const char kNyKept[] = "Jan|NY|1|I;Feb|NY|2|C;Jan|West|30|I;Qtr2|East|40|I";

const Case kCases[] = {
    {"no filter", "usr", "dbaccess usr S B 0x0117\n", kAllLoaded, 0, "Jan|NY|1|I", 0},
    {"own filter, no access to NY", "usr", "filter S B f1 0 @CHILDREN(East)\ndbaccess usr S B 0x0117 f1\n", kNyKept, 2,
     "Jan|NY|1|I;Feb|NY|2|C", 1},
    {"own filter, read access to NY", "usr", "filter S B f1 0x0111 NY\ndbaccess usr S B 0x0117 f1\n", kNyKept, 2,
     "Jan|NY|1|I;Feb|NY|2|C", 1},
    {"own filter, write access to NY", "usr", "filter S B f1 0x0113 NY\ndbaccess usr S B 0x0117 f1\n", kAllLoaded, 0,
     "Jan|NY|1|I", 0},
    {"a group's filter, no access to NY", "usr",
     "filter S B f1 0 NY\ndbaccess usr S B 0x0117\ndbaccess grp S B 0x0111 f1\n", kNyKept, 2,
     "Jan|NY|1|I;Feb|NY|2|C", 1},
    // Own: nothing of NY. The group's: write on Jan. Jan/NY gets the higher (write).
    {"two filters, the higher access wins", "usr",
     "filter S B f1 0 NY\nfilter S B f2 0x0113 Jan\ndbaccess usr S B 0x0117 f1\ndbaccess grp S B 0x0111 f2\n",
     "Jan|NY|10|I;Feb|NY|2|C;Jan|West|30|I;Qtr2|East|40|I", 1, "Jan|NY|1|I;Feb|NY|2|C", 1},
    // Two rows of one filter: read on all of Qtr1, none on West.
    {"one filter of two rows", "usr", "filter S B f1 0x0111 @IDESCENDANTS(Qtr1)\nfilter S B f1 0 West\n"
                                      "dbaccess usr S B 0x0117 f1\n",
     "Jan|NY|1|I;Feb|NY|2|C;Jan|West|3|C;Qtr2|East|40|I", 3, "Jan|NY|1|I;Feb|NY|2|C;Jan|West|3|C", 2},
    {"a designer is never restricted", "des", "filter S B f1 0 NY\ndbaccess des S B 0x0137 f1\n", kAllLoaded, 0,
     "Jan|NY|1|I", 0},
};

class CellAccessTest : public ::testing::Test {
 protected:
  qortest::Store store{"server DELTA\n"};
  qortest::Library lib;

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
    QOROBJDEF data{ctx, QOR_OBJ_TXT, const_cast<char *>("S"), const_cast<char *>("B"), const_cast<char *>("Data")};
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
  EXPECT_EQ(cellSet("Jan|NY|1|I;Feb|NY|2|C;Jan|West|3|C;Qtr2|East|4|C"), cells());
  EXPECT_EQ(1u, refusedCount());
  QorLogout(ctx);
}

}  // namespace
