// The query composer's calls on the screenshot server's fixture database: active names,
// dimension records, both report orders on one context with whole-line pieces and the test
// shapes, context validation, query objects with their locks across two users and log-out,
// the local context, listings, and each status range in its situation.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "qorapin.h"
#include "qor_messages.h"
#include "test_qorapin_support.h"

#if defined(QORTEST_WITH_FIXTURE)
#include "otl_fixture.h"

namespace {

// Object types handed to the object calls. The name rules differ by type: a bad name gives one of
// the QOR_STS_OBJNAME statuses for the two query types, but QOR_STS_NAME for kScript.
const uint32_t kQuery = 0x10000000u, kOldQuery = 0x10000u, kScript = 4u;

// The fixture with a second designer of Finance (dana) beside admin.
std::string fixture() { return otlFixtureText("admin-pw", "reader-pw") + "\nuser dana 0x0001 dana-pw\nappaccess dana Finance 0x0200\n"; }

// The store has to be declared before the library so that the library starts with the fixture in
// place and is destroyed before it.
struct Session {
  qortest::Store store{fixture().c_str()};
  qortest::Library lib;
  // Passing false for active leaves the context without an application and database, which the
  // tests use to provoke QOR_STS_NO_ACTIVE.
  QORHCTX login(const char *user, const char *password, bool active = true) {
    uint16_t access = 0;
    QORHCTX ctx = 0;
    EXPECT_EQ(0, QorLogin(lib.inst, "localhost", user, password, &access, &ctx));
    if (active) {
      EXPECT_EQ(0, QorSetActive(ctx, "Finance", "Plan", &access));
    }
    return ctx;
  }
  // The whole output of the report on the context, pieces joined; *pieces receives them.
  std::string read(QORHCTX ctx, std::vector<std::string> *pieces = nullptr) {
    std::string out;
    char *piece = nullptr;
    while (QorGetString(ctx, &piece) == 0 && piece) {
      out += piece;
      if (pieces) pieces->push_back(piece);
      QorFree(lib.inst, piece);
      piece = nullptr;
    }
    return out;
  }
  // Puts take the path of a local file, not its content, so an object's body is written here
  // first.
  std::string file(const std::string &name, const std::string &text) {
    std::string path = store.root + name;
    qortest::writeText(path, text);
    return path;
  }
};

// The dimension name is quoted here, but the rule goes in as it stands, so callers quote member
// names themselves. The tests read back one line per selected member: its name, a tab and
// #Missing.
std::string preview(const std::string &dimension, const std::string &rule) {
  return "{SUPHEADING} {NOINDENTGEN} {TABDELIM}\r\n<PREVIEW\r\n<ROW(\"" + dimension + "\")\n\n// Column Members\n" + rule +
         "\r\n!";
}

TEST(QorComposer, ActiveNamesOfServerAndLocalContexts) {
  Session s;
  QORHCTX admin = s.login("admin", "admin-pw"), bare = s.login("reader", "reader-pw", false);
  QORACTIVEEX *a = nullptr;
  ASSERT_EQ(0, QorGetActiveEx(admin, &a));
  // Fields are read at fixed byte offsets and not by name, so a changed record layout fails here
  // even where the code still compiles. The offsets give each field's room: 35 - 4 = 31 bytes for
  // the user, 66 - 35 = 31 for the server and 75 - 66 = 9 for the application.
  const char *bytes = (const char *)a;
  EXPECT_STREQ("admin", bytes + 4);
  EXPECT_STREQ("localhost", bytes + 35);
  EXPECT_STREQ("Finance", bytes + 66);
  EXPECT_STREQ("Plan", bytes + 75);
  EXPECT_NE(0u, a->access & 0x0001) << "offset 0 holds the user's access to the active database";
  EXPECT_EQ(0, QorFree(s.lib.inst, a));
  // Without an active database the call still succeeds; the names of the application and database
  // stay empty and the access is 0.
  ASSERT_EQ(0, QorGetActiveEx(bare, &a));
  EXPECT_STREQ("reader", a->user);
  EXPECT_STREQ("", a->application);
  EXPECT_EQ(0u, a->access);
  EXPECT_EQ(0, QorFree(s.lib.inst, a));

  // The composer's filter items come from QorAlloc in these sizes.
  for (uint32_t size : {112u, 4u}) {
    void *block = nullptr;
    ASSERT_EQ(0, QorAlloc(s.lib.inst, size, &block));
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0, QorFree(s.lib.inst, block));
    // A second free must be answered with a status and not touch the memory again.
    EXPECT_EQ(QOR_STS_ARGUMENT, QorFree(s.lib.inst, block)) << "a block goes back once";
  }

  QORHCTX local = 0;
  ASSERT_EQ(0, QorCreateLocalContext(s.lib.inst, nullptr, nullptr, &local)) << "null user and password are accepted";
  ASSERT_EQ(0, QorGetActiveEx(local, &a));
  EXPECT_STREQ("", a->server);
  EXPECT_EQ(0, QorFree(s.lib.inst, a));
  EXPECT_EQ(0, QorValidateHCtx(local));
  EXPECT_EQ(0, QorDeleteLocalContext(s.lib.inst, local));

  struct Row {
    const char *what;
    QORHCTX ctx;
  } gone[] = {{"context 0", 0}, {"deleted local context", local}, {"never made", 0x7777}};
  // A handle that was deleted has to be told apart from a live one just as surely as 0 or a number
  // never handed out.
  for (const Row &r : gone) {
    EXPECT_EQ(QOR_STS_CONTEXT, QorValidateHCtx(r.ctx)) << r.what;
    EXPECT_EQ(QOR_STS_CONTEXT, QorGetActiveEx(r.ctx, &a)) << r.what;
  }
  EXPECT_EQ(0, QorValidateHCtx(admin));
  EXPECT_EQ(0, QorLogout(bare));
  EXPECT_EQ(QOR_STS_CONTEXT, QorValidateHCtx(bare)) << "logged out";
  EXPECT_EQ(0, qortest::liveBlocks()) << "every record was freed";
  QorLogout(admin);
}

TEST(QorComposer, DimensionRecordsOfTheComposersDatabase) {
  Session s;
  QORHCTX admin = s.login("admin", "admin-pw");
  uint32_t count = 0;
  QORDIMINFO *dims = nullptr;
  ASSERT_EQ(0, QorGetDimensionInfo(admin, nullptr, &count, &dims));
  struct Row {
    const char *name;
    uint16_t type, attributeType;
    const char *base;
  } expected[] = {
      {"Year", 3, 0, ""},        {"Measures", 1, 0, ""},       {"Product", 0, 0, ""},
      {"Market", 4, 0, ""},      {"Scenario", 0, 0, ""},       {"Volume", 6, 8, "Product"},
      {"Unsweetened", 6, 9, "Product"}, {"LaunchDay", 6, 11, "Product"}, {"Packing", 6, 10, "Product"},
      {"Households", 6, 8, "Market"}, {"Attribute Calculations", 7, 0, ""},
  };
  // This stops the test on a mismatch because the loop uses count to index the expected table.
  ASSERT_EQ(sizeof expected / sizeof expected[0], count);
  for (uint32_t i = 0; i < count; ++i) {
    // Records are walked in steps of 179 bytes with the name at offset 0 and the type at 87, so
    // the second record's type is read at 179 + 87 = 266. The loop then mixes raw reads with
    // dims[i], which agree only while the struct has exactly that size.
    const char *rec = (const char *)dims + i * 179;
    EXPECT_STREQ(expected[i].name, rec) << i;
    EXPECT_EQ(expected[i].type, *(const uint16_t *)(rec + 87)) << expected[i].name;
    EXPECT_EQ(expected[i].attributeType, dims[i].attributeType) << expected[i].name;
    EXPECT_STREQ(expected[i].base, dims[i].base) << expected[i].name;
    EXPECT_EQ(i + 1, dims[i].number);
  }
  EXPECT_EQ(16u, dims[0].memberCount);
  EXPECT_EQ(3u, dims[0].generations);
  EXPECT_EQ(5u, dims[3].generations) << "Market reaches five generations";
  // The four are Volume, Unsweetened, LaunchDay and Packing, whose base is Product; Households
  // hangs on Market.
  EXPECT_EQ(4u, dims[2].links) << "Product carries four attribute dimensions";
  // Released through the outline library, in the composer's argument order.
  HMODULE otl = LoadLibraryA("QOROTLN.dll");
  ASSERT_NE(nullptr, otl);
  typedef QORSTS(QORAPI * FreeStructure)(uint32_t, uint32_t, uint32_t, void *);
  FreeStructure freeStructure = (FreeStructure)(void *)GetProcAddress(otl, "QorOtlFreeStructure");
  ASSERT_NE(nullptr, freeStructure);
  // The number of records has to be passed along with the pointer. The block was given out by the
  // main library, and the zero from liveBlocks at the end shows that this release is counted
  // there.
  EXPECT_EQ(0, freeStructure(admin, 83, count, dims));

  // The lower-case name finds Measures, and the single record keeps its outline position 2 instead
  // of being numbered 1.
  ASSERT_EQ(0, QorGetDimensionInfo(admin, "measures", &count, &dims));
  ASSERT_EQ(1u, count);
  EXPECT_STREQ("Measures", dims[0].name);
  EXPECT_EQ(2u, dims[0].number);
  EXPECT_EQ(0, QorFree(s.lib.inst, dims));
  EXPECT_EQ(QOR_STS_NO_OBJECT, QorGetDimensionInfo(admin, "Nowhere", &count, &dims));
  // The count was 1 from the call before, so this shows that a failed lookup resets it.
  EXPECT_EQ(0u, count);
  QORHCTX bare = s.login("reader", "reader-pw", false);
  EXPECT_EQ(QOR_STS_NO_ACTIVE, QorGetDimensionInfo(bare, nullptr, &count, &dims));
  EXPECT_EQ(0, qortest::liveBlocks());
  FreeLibrary(otl);
}

// The composer's order (QorReport, read, end or no end) and the console's on one context.
TEST(QorComposer, BothReportOrdersOnOneContext) {
  Session s;
  QORHCTX ctx = s.login("reader", "reader-pw");
  // In this order the output is read first and the report ended afterwards; the console's order
  // further down ends the report before reading.
  ASSERT_EQ(0, QorReport(ctx, 1, 0, preview("Year", "<Link (<CHILD(\"Year\"))").c_str()));
  EXPECT_EQ("Qtr1\t#Missing\nQtr2\t#Missing\nQtr3\t#Missing\nQtr4\t#Missing\n", s.read(ctx));
  EXPECT_EQ(0, QorEndReport(ctx)) << "an end after QorReport succeeds";
  EXPECT_EQ(QOR_STS_NO_REPORT, QorEndReport(ctx)) << "but only once";

  // A new report without an end replaces the unread output of the last one.
  ASSERT_EQ(0, QorReport(ctx, 1, 0, preview("Measures", "\"Sales\"").c_str()));
  ASSERT_EQ(0, QorReport(ctx, 1, 0, preview("Measures", "<Link (<CHILD(\"Rates\"))").c_str()));
  EXPECT_EQ("PerLitre\t#Missing\nLeafShare\t#Missing\n", s.read(ctx));

  // The console's order on the same context, then the composer's again.
  ASSERT_EQ(0, QorBeginReport(ctx, 1, 0));
  ASSERT_EQ(0, QorSendString(ctx, "\"Title\" !"));
  ASSERT_EQ(0, QorEndReport(ctx));
  EXPECT_EQ("Title\n", s.read(ctx));
  ASSERT_EQ(0, QorReport(ctx, 1, 0, preview("Year", "\"Qtr1\"").c_str()));
  EXPECT_EQ(0, QorBeginReport(ctx, 1, 0)) << "a console report may start after an unended QorReport";
  EXPECT_EQ(0, QorEndReport(ctx));
  // The Qtr1 line of the unended report must be gone: beginning a console report drops it, and an
  // empty script adds nothing.
  EXPECT_EQ("", s.read(ctx));

  // A script error names its line and token and leaves no output.
  qortest::messages().clear();
  EXPECT_EQ(QOR_STS_REPORT_SCRIPT, QorReport(ctx, 1, 0, "<PREVIEW\n<Link (<CHILD(\"Nope\"))\n!"));
  ASSERT_FALSE(qortest::messages().empty());
  const std::string &m = qortest::messages().back().text;
  EXPECT_EQ(0u, m.find(qor::messageFor(qor::Msg::RepError, {"2", "Nope", ""}))) << m;
  EXPECT_EQ("", s.read(ctx));
  EXPECT_EQ(QOR_STS_ARGUMENT, QorReport(ctx, 1, 0, nullptr));
  QORHCTX bare = s.login("reader", "reader-pw", false);
  EXPECT_EQ(QOR_STS_NO_ACTIVE, QorReport(bare, 1, 0, preview("Year", "\"Qtr1\"").c_str()));
  EXPECT_EQ(0, qortest::liveBlocks());
}

// Pieces hold whole lines; the test shapes deform the output the way faulty servers do.
TEST(QorComposer, ReportPiecesAndTestShapes) {
  Session s;
  QORHCTX ctx = s.login("admin", "admin-pw");
  std::string rules;
  // The same rule 300 times makes the output long enough for several pieces. Repeated members are
  // kept, so 17 lines per rule give 300 * 17 = 5100 lines.
  for (int i = 0; i < 300; ++i) rules += "<Link (<IDESC(\"Product\"))\n";
  const std::string script = preview("Product", rules);
  ASSERT_EQ(0, QorReport(ctx, 1, 0, script.c_str()));
  std::vector<std::string> pieces;
  std::string whole = s.read(ctx, &pieces);
  EXPECT_EQ(300u * 17, (size_t)std::count(whole.begin(), whole.end(), '\n'));
  // A tab, #Missing and a line end already take 10 bytes, so 5100 such lines exceed 51000 bytes
  // and need at least 13 pieces of up to 4000.
  ASSERT_GT(pieces.size(), 2u);
  for (const std::string &p : pieces) {
    EXPECT_EQ('\n', p.back()) << "a piece ends at a line end";
    EXPECT_LE(p.size(), 4000u);
  }

  // The expected text is compared as a prefix of the output. In the shapes without a tab and with
  // an empty name, the second line is the damaged one and its neighbours stay intact.
  struct Row {
    uint32_t shape;
    const char *expected;  // the first three lines, "" for the split and long shapes
  } rows[] = {
      {QOR_TEST_REPORT_NO_TAB, "Tea\t#Missing\nSencha#Missing\nHojicha\t#Missing\n"},
      {QOR_TEST_REPORT_CRLF, "Tea\t#Missing\r\nSencha\t#Missing\r\nHojicha\t#Missing\r\n"},
      {QOR_TEST_REPORT_EMPTY_NAMES, "Tea\t#Missing\n\t#Missing\nHojicha\t#Missing\n"},
      {QOR_TEST_REPORT_SPLIT, ""},
      {QOR_TEST_REPORT_LONG, ""},
  };
  const std::string three = preview("Product", "<Link (<ICHILD(\"Tea\"))");
  for (const Row &r : rows) {
    // The shape is set without naming a context and before the report runs, so it must be put back
    // to 0 after the loop or it would carry over into later reports.
    QorTestSetReportShape(r.shape);
    ASSERT_EQ(0, QorReport(ctx, 1, 0, three.c_str()));
    pieces.clear();
    std::string out = s.read(ctx, &pieces);
    if (r.shape == QOR_TEST_REPORT_SPLIT) {
      EXPECT_EQ("Tea\t#Missing\nSencha\t#Missing\nHojicha\t#Missing\nGenmaicha\t#Missing\nMatcha\t#Missing\n", out);
      bool midLine = false;
      // The last piece is left out because it ends with the output itself and says nothing about a
      // split inside a line. The joined text must still equal the normal five lines.
      for (size_t i = 0; i + 1 < pieces.size(); ++i) midLine = midLine || pieces[i].back() != '\n';
      EXPECT_TRUE(midLine);
    } else if (r.shape == QOR_TEST_REPORT_LONG) {
      // The script selects just five members; the added lines come from the shape, and only a
      // lower bound is checked.
      EXPECT_GE((size_t)std::count(out.begin(), out.end(), '\n'), 1000000u);
    } else {
      EXPECT_EQ(r.expected, out.substr(0, strlen(r.expected))) << r.shape;
    }
  }
  QorTestSetReportShape(0);
  EXPECT_EQ(0, qortest::liveBlocks());
}

// Query objects, older queries and report scripts: records, locks across two users and
// across log-out, puts that create and refuse, and the missing-object statuses.
TEST(QorComposer, QueryObjectsAndTheirLocks) {
  Session s;
  QORHCTX admin = s.login("admin", "admin-pw"), dana = s.login("dana", "dana-pw");
  std::string body = s.file("q.tmp", "query body"), got = s.store.root + "got.tmp";
  // Each round starts with Q1 missing although the round before created a Q1, so a name belongs to
  // its type. A round must leave the object unlocked, and dana's context is replaced on the way
  // because she logs out in the middle.
  for (uint32_t type : {kQuery, kOldQuery, kScript}) {
    SCOPED_TRACE(type);
    QOROBJINFO *info = nullptr;
    EXPECT_EQ(QOR_STS_NO_OBJECT, QorGetObjectInfo(dana, type, "Finance", "Plan", "Q1", &info)) << "missing before the first put";
    EXPECT_EQ(0, QorPutObject(dana, type, "Finance", "Plan", "Q1", body.c_str(), 0)) << "a put creates the object";
    ASSERT_EQ(0, QorGetObjectInfo(admin, type, "Finance", "Plan", "Q1", &info));
    // Byte 35 of the record is the lock flag, and the name of the user holding the lock starts at
    // byte 36.
    EXPECT_EQ(0, ((const uint8_t *)info)[35]) << "not locked";
    EXPECT_EQ(0, QorFree(s.lib.inst, info));

    // The closing 1 takes the lock together with the copy, as the record read next by admin shows.
    ASSERT_EQ(0, QorGetObject(dana, type, "Finance", "Plan", "Q1", got.c_str(), 1));
    EXPECT_EQ("query body", qortest::readText(got));
    ASSERT_EQ(0, QorGetObjectInfo(admin, type, "Finance", "Plan", "Q1", &info));
    EXPECT_NE(0, ((const uint8_t *)info)[35]);
    EXPECT_STREQ("dana", (const char *)info + 36);
    EXPECT_EQ(0, QorFree(s.lib.inst, info));
    // Admin's rights do not override a lock; the holder is what counts.
    EXPECT_EQ(QOR_STS_LOCKED, QorPutObject(admin, type, "Finance", "Plan", "Q1", body.c_str(), 0)) << "another user's lock";

    // The lock outlives dana's log-out and her next log-in holds it still.
    EXPECT_EQ(0, QorLogout(dana));
    dana = s.login("dana", "dana-pw");
    EXPECT_EQ(QOR_STS_LOCKED, QorPutObject(admin, type, "Finance", "Plan", "Q1", body.c_str(), 1));
    EXPECT_EQ(0, QorPutObject(dana, type, "Finance", "Plan", "Q1", body.c_str(), 1)) << "own lock; unlock 1 drops it";
    ASSERT_EQ(0, QorGetObjectInfo(admin, type, "Finance", "Plan", "Q1", &info));
    EXPECT_EQ(0, ((const uint8_t *)info)[35]);
    EXPECT_EQ(0, QorFree(s.lib.inst, info));
    EXPECT_EQ(0, QorLockObject(dana, type, "Finance", "Plan", "Q1"));
    EXPECT_EQ(0, QorPutObject(dana, type, "Finance", "Plan", "Q1", body.c_str(), 0)) << "unlock 0 keeps the lock";
    // Admin's refusal also proves that dana's put with 0 left her lock in place.
    EXPECT_EQ(QOR_STS_LOCKED, QorLockObject(admin, type, "Finance", "Plan", "Q1")) << "held by dana";
    EXPECT_EQ(0, QorUnlockObject(dana, type, "Finance", "Plan", "Q1"));
    EXPECT_EQ(0, QorLockObject(admin, type, "Finance", "Plan", "Q1"));
    EXPECT_EQ(0, QorUnlockObject(admin, type, "Finance", "Plan", "Q1"));
  }
  // A query kept at the application level (saved with an empty database).
  EXPECT_EQ(0, QorPutObject(dana, kQuery, "Finance", "", "AppQ", body.c_str(), 1));
  uint16_t count = 0;
  QOROBJINFO *list = nullptr;
  ASSERT_EQ(0, QorListObjects(dana, kQuery, "Finance", "", &count, &list));
  ASSERT_GE(count, 1u);
  bool listed = false;
  // An object record begins with its name, so its address can be read as a string.
  for (uint16_t i = 0; i < count; ++i) listed = listed || std::string((const char *)&list[i]) == "AppQ";
  EXPECT_TRUE(listed);
  EXPECT_EQ(89u, sizeof(QOROBJINFO));
  EXPECT_EQ(0, QorFree(s.lib.inst, list));

  // A lock whose file went from the store: 1030212, which the composer reads as "missing".
  ASSERT_EQ(0, QorLockObject(dana, kQuery, "Finance", "Plan", "Q1"));
  ASSERT_TRUE(DeleteFileA(qortest::objectPath("localhost", QOR_OBJ_QUERY, "Finance", "Plan", "Q1").c_str()));
  QOROBJINFO *info = nullptr;
  EXPECT_EQ(QOR_STS_NO_OBJECT2, QorGetObjectInfo(admin, kQuery, "Finance", "Plan", "Q1", &info));
  EXPECT_EQ(nullptr, info);
  EXPECT_EQ(0, qortest::liveBlocks());
}

// Each status range the composer tests for, in the situation that gives it.
TEST(QorComposer, StatusRangesInTheirSituations) {
  Session s;
  QORHCTX dana = s.login("dana", "dana-pw");
  std::string body = s.file("q.tmp", "q");
  struct Name {
    const char *name;
    uint32_t type;
    QORSTS status;
  } names[] = {
      {"", kQuery, QOR_STS_OBJNAME_LENGTH},          {"NineChars", kQuery, QOR_STS_OBJNAME_LENGTH},
      {"a b", kQuery, QOR_STS_OBJNAME_CHAR},         {"a.b", kOldQuery, QOR_STS_OBJNAME_CHAR},
      {"q\"x", kQuery, QOR_STS_OBJNAME_CHAR},        {"CON", kQuery, QOR_STS_OBJNAME_RESERVED},
      {"lpt1", kOldQuery, QOR_STS_OBJNAME_RESERVED}, {"nul", kScript, QOR_STS_NAME},
      {"a.b", kScript, QOR_STS_NAME},                {"Fine", kQuery, 0},
  };
  for (const Name &n : names) {
    EXPECT_EQ(n.status, QorPutObject(dana, n.type, "Finance", "Plan", n.name, body.c_str(), 1)) << n.name;
    QOROBJINFO *info = nullptr;
    // Asking for a badly named object gives the same status as putting it, so the name is judged
    // before the object is looked up.
    QORSTS st = QorGetObjectInfo(dana, n.type, "Finance", "Plan", n.name, &info);
    EXPECT_EQ(n.status, st) << n.name;
    if (info) QorFree(s.lib.inst, info);
  }

  // The unreachable server: 1040002 to 1042021 from every call of the composer's.
  ASSERT_EQ(0, QorTestSetUnreachable("localhost", 1));
  uint16_t count = 0;
  QORAPPNAME *apps = nullptr;
  QORACTIVEEX *active = nullptr;
  uint32_t dims = 0;
  QORDIMINFO *records = nullptr;
  // All six calls run while the server is unreachable, before the first check. The context is
  // valid and the object Fine exists from the loop above, so the lost server is the one reason
  // left for failing.
  QORSTS got[] = {
      QorValidateHCtx(dana),
      QorGetActiveEx(dana, &active),
      QorGetDimensionInfo(dana, nullptr, &dims, &records),
      QorReport(dana, 1, 0, preview("Year", "\"Qtr1\"").c_str()),
      QorListApplications(dana, &count, &apps),
      QorLockObject(dana, kQuery, "Finance", "Plan", "Fine"),
  };
  for (QORSTS st : got) {
    EXPECT_GE(st, 1040002);
    EXPECT_LE(st, 1042021);
  }
  ASSERT_EQ(0, QorTestSetUnreachable("localhost", 0));
  // The same context works again without a new log-in.
  EXPECT_EQ(0, QorValidateHCtx(dana));
  EXPECT_EQ(0, qortest::liveBlocks());
}

// The location dialog's listings, with and without a database, and on the local context.
TEST(QorComposer, ListingsForTheLocationDialog) {
  Session s;
  QORHCTX reader = s.login("reader", "reader-pw");
  uint16_t count = 0;
  QORAPPNAME *apps = nullptr;
  ASSERT_EQ(0, QorListApplications(reader, &count, &apps));
  ASSERT_EQ(2u, count);
  EXPECT_EQ(9u, sizeof(QORAPPNAME));
  EXPECT_STREQ("Finance", (const char *)apps);
  // Application names are packed 9 bytes apart, so the second begins at offset 9.
  EXPECT_STREQ("Sales", (const char *)apps + 9);
  EXPECT_EQ(0, QorFree(s.lib.inst, apps));
  QORDBNAME *dbs = nullptr;
  ASSERT_EQ(0, QorListDatabases(reader, "Finance", &count, &dbs));
  EXPECT_EQ(18u, sizeof(QORDBNAME));
  ASSERT_GE(count, 1u);
  // A database record starts with the application's name, not the database's; its 18 bytes are
  // twice the 9 of an application name.
  EXPECT_STREQ("Finance", (const char *)dbs);
  EXPECT_EQ(0, QorFree(s.lib.inst, dbs));
  QOROBJINFO *objs = nullptr;
  ASSERT_EQ(0, QorListObjects(reader, 2, "Finance", "Plan", &count, &objs));
  EXPECT_EQ(3u, count) << "the three calc scripts of Plan";
  EXPECT_STREQ("Allocate", (const char *)objs);
  EXPECT_EQ(0, QorFree(s.lib.inst, objs));

  QORHCTX local = 0;
  ASSERT_EQ(0, QorCreateLocalContext(s.lib.inst, nullptr, nullptr, &local));
  // The application must exist in the local store before an object can be put into it. The empty
  // database name keeps the query at the application level, and the listing asks with the same
  // empty name.
  ASSERT_EQ(0, QorCreateApplication(local, "Mine"));
  std::string body = s.file("q.tmp", "local query");
  ASSERT_EQ(0, QorPutObject(local, kQuery, "Mine", "", "LocalQ", body.c_str(), 0));
  ASSERT_EQ(0, QorListObjects(local, kQuery, "Mine", "", &count, &objs));
  ASSERT_EQ(1u, count);
  EXPECT_STREQ("LocalQ", (const char *)objs);
  EXPECT_EQ(0, QorFree(s.lib.inst, objs));
  EXPECT_EQ(0, qortest::liveBlocks());
}

}  // namespace
#endif
