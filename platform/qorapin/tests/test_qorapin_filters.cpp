// Security filters with rows on the screenshot server's fixture database (Finance Plan): rows
// read in order, a store that commits the filter and all its rows at the close or nothing,
// rows verified against the outline with a message per faulty row, and the rights, names and
// sequences the calls check.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "qorapin.h"
#include "qor_messages.h"
#include "test_qorapin_support.h"

#if defined(QORTEST_WITH_FIXTURE)
#include "otl_fixture.h"

namespace {

using qortest::messages;

struct Row {
  uint16_t access;
  std::string text;
  bool operator==(const Row &o) const { return access == o.access && text == o.text; }
};

// The fixture with a designer of Finance (dana), and a filter "big" of 60 rows on Finance Plan.
std::string fixture() {
  // Each password here is the user name followed by -pw, a pattern Session::login relies on when
  // it builds the password.
  std::string text = otlFixtureText("admin-pw", "reader-pw") + "\nuser dana 0x0001 dana-pw\nappaccess dana Finance 0x0200\n";
  // Odd rows get 0x0111 and even rows 0x0113, and the quarter is 1 + i % 4. Row 1 therefore names
  // Qtr2 with 0x0111, and row 60 names Qtr1 with 0x0113, which are the two rows the first test
  // looks up.
  for (int i = 1; i <= 60; ++i)
    text += "filter Finance Plan big " + std::string(i % 2 ? "0x0111" : "0x0113") + " @CHILDREN(Qtr" +
            std::to_string(1 + i % 4) + "), \"Jan\"\n";
  return text;
}

struct Session {
  qortest::Store store{fixture().c_str()};
  qortest::Library lib;
  QORHCTX login(const char *user) {
    uint16_t access = 0;
    QORHCTX ctx = 0;
    std::string password = std::string(user) + "-pw";
    EXPECT_EQ(0, QorLogin(lib.inst, "localhost", user, password.c_str(), &access, &ctx)) << user;
    return ctx;
  }
  // The filter's rows, or the status of the failed call.
  std::vector<Row> rows(QORHCTX ctx, const char *name, QORSTS *status = nullptr) {
    std::vector<Row> out;
    // 9 is a value that active should not keep, so a call that reports success without writing it
    // is caught below.
    uint8_t active = 9;
    uint16_t count = 9;
    QORSTS st = QorGetFilter(ctx, "Finance", "Plan", name, &active, &count);
    if (status) *status = st;
    if (st) return out;
    EXPECT_EQ(1, active);
    char *text = nullptr;
    uint16_t access = 0;
    // The end of the rows is a successful call that hands out a null text. A failing call ends the
    // loop too, which is why the status is checked after it.
    while ((st = QorGetFilterRow(ctx, &text, &access)) == 0 && text) {
      out.push_back({access, text});
      // Each text is a block from the library; push_back has copied it into a string, so it can be
      // released now.
      QorFree(lib.inst, text);
    }
    EXPECT_EQ(0, st);
    EXPECT_EQ(count, out.size()) << "the count tells the rows";
    return out;
  }
  // Opens a store (create or set), sends the rows and closes: the status of the first row
  // refused, else the close's.
  QORSTS put(QORHCTX ctx, bool create, const char *name, const std::vector<Row> &rows) {
    // Opening starts a sequence on the context. The row calls that follow name no filter: they
    // belong to whatever sequence that context has open.
    QORSTS st = create ? QorCreateFilter(ctx, "Finance", "Plan", name, 1, 0) : QorSetFilter(ctx, "Finance", "Plan", name, 1, 0);
    if (st) return st;
    QORSTS first = 0;
    for (const Row &r : rows) {
      // Sending goes on after a refused row, so the close is reached with later good rows sent as
      // well. This lets the tests show that good rows don't rescue the store.
      st = QorSetFilterRow(ctx, r.text.c_str(), r.access);
      if (st && !first) first = st;
    }
    // A null text closes the sequence. It is sent even after a refusal, so the context isn't left
    // with an open store.
    st = QorSetFilterRow(ctx, nullptr, 0);
    // The first refusal wins over the close's status, so the tests read the filter back to learn
    // what the close stored.
    return first ? first : st;
  }
};

TEST(QorFilters, RowsAreReadInOrderAndStoredWholeAtTheClose) {
  Session s;
  QORHCTX admin = s.login("admin"), dana = s.login("dana");
  std::vector<Row> big = s.rows(admin, "BIG");  // names ignore case
  ASSERT_EQ(60u, big.size()) << "every seeded row, past the editor's 40";
  EXPECT_EQ((Row{0x0111, "@CHILDREN(Qtr2), \"Jan\""}), big[0]);
  EXPECT_EQ((Row{0x0113, "@CHILDREN(Qtr1), \"Jan\""}), big[59]);

  // Storing the 60 rows back with one changed keeps all of them.
  big[41].text = "@IDESCENDANTS(Kyushu)";
  // A set replaces the filter's rows, so the whole list is sent and not just the changed row.
  // Element 41 is the 42nd row.
  ASSERT_EQ(0, s.put(dana, false, "big", big));
  EXPECT_EQ(big, s.rows(admin, "big"));

  // A new filter is not there before the close, and is there whole after it.
  std::vector<Row> three = {{0x0111, "\"Sales\""}, {0x0113, "@IDESCENDANTS(Tea)"}, {0, "Actual, Budget"}};
  ASSERT_EQ(0, QorCreateFilter(dana, "Finance", "Plan", "tokai", 1, 0));
  for (const Row &r : three) ASSERT_EQ(0, QorSetFilterRow(dana, r.text.c_str(), r.access));
  QORSTS st = 0;
  // dana's sequence is still open at this point, and admin's read must not see it.
  s.rows(admin, "tokai", &st);
  EXPECT_EQ(QOR_STS_NO_FILTER, st) << "nothing stored before the close";
  ASSERT_EQ(0, QorSetFilterRow(dana, nullptr, 0));
  EXPECT_EQ(three, s.rows(admin, "Tokai"));
  uint16_t count = 0;
  QORFILTERNAME *names = nullptr;
  ASSERT_EQ(0, QorListFilters(admin, "Finance", "Plan", &count, &names));
  ASSERT_EQ(2, count);
  EXPECT_STREQ("tokai", names[1].name);
  QorFree(s.lib.inst, names);

  // A filter of no rows reads as none.
  ASSERT_EQ(0, s.put(admin, true, "empty", {}));
  EXPECT_TRUE(s.rows(admin, "empty").empty());
  // Counted while both sessions are still open, so the row texts and the name list must have been
  // freed by now.
  EXPECT_EQ(0, qortest::liveBlocks());
  QorLogout(admin);
  QorLogout(dana);
}

TEST(QorFilters, ARefusedRowStoresNothing) {
  // The faulty row is sent second, between two good ones, hence the 2 in the expected row message.
  // The over-long text has 65537 characters, one more than 64 * 1024.
  struct Case {
    const char *what;
    Row bad;
    std::string message;  // what the row's message holds
  } cases[] = {
      {"unknown member", {0x0111, "Jan, Fab"}, qor::messageFor(qor::Msg::FilterRowOf, {"2", "big", ""})},
      {"access other than 0, 0x0111 and 0x0113", {0x0117, "Jan"}, qor::messageFor(qor::Msg::FilterAccessWrong, {"0x0117"})},
      {"unbalanced quote", {0x0113, "\"Jan"}, qor::messageFor(qor::Msg::SetNoClosingQuote, {})},
      {"longer than 64 KB", {0x0111, std::string(65537, 'J')}, qor::messageFor(qor::Msg::SetTooLong, {})},
  };
  for (const Case &c : cases) {
    Session s;
    QORHCTX admin = s.login("admin");
    std::vector<Row> rows = {{0x0111, "Feb"}, c.bad, {0x0113, "Mar"}};
    std::vector<Row> before = s.rows(admin, "big");
    messages().clear();
    EXPECT_EQ(QOR_STS_FILTER_ROW, s.put(admin, false, "big", rows)) << c.what;
    EXPECT_EQ(before, s.rows(admin, "big")) << c.what << ": the old rows stay";
    // The same rows go through create as well: a refused set must keep the old filter, and a
    // refused create must leave no filter.
    EXPECT_EQ(QOR_STS_FILTER_ROW, s.put(admin, true, "fresh", rows)) << c.what;
    QORSTS st = 0;
    s.rows(admin, "fresh", &st);
    EXPECT_EQ(QOR_STS_NO_FILTER, st) << c.what << ": none created";
    bool named = false;
    // Messages of both stores are searched, and a substring is enough because the row's message
    // can hold more than the reason.
    for (const qortest::Message &m : messages()) named = named || (m.level == 4 && m.text.find(c.message) != std::string::npos);
    EXPECT_TRUE(named) << c.what;
    QorLogout(admin);
  }
}

TEST(QorFilters, VerificationNamesEachFaultyRowAndTheCloseFails) {
  // In the text Jan, Fab the unknown name starts at character 6, counted from 1, and the message
  // has to say so. The unknown double-byte name differs from the known one in its last byte alone,
  // so a compare that stopped early would miss it.
  struct Case {
    const char *what, *text;
    std::string message;  // empty: a sound row
  } cases[] = {
      {"names and functions", "\"Qtr1\", Feb, @IDESCENDANTS(Product), @UDA(Measures, Expense)", ""},
      {"double-byte names", "\"\x93\x8c\x8b\x9e\", @CHILDREN(\x93\x8c\x8b\x9e)", ""},
      {"attributes", "@WITHATTR(Volume, \"<\", 16), @ATTRIBUTE(Jar)", ""},
      {"unknown member", "Jan, Fab",
       qor::messageFor(qor::Msg::SetPositionAt, {"6", "Fab", qor::messageFor(qor::Msg::SetNoMember, {})})},
      {"bad function", "@KIDS(Jan)", qor::messageFor(qor::Msg::SetUnknownFunction, {})},
      {"bad arguments", "@GENMBRS(Year)", qor::messageFor(qor::Msg::SetExpected, {"\",\""})},
      {"unbalanced quotes", "\"Jan", qor::messageFor(qor::Msg::SetNoClosingQuote, {})},
      {"unknown double-byte name", "\"\x93\x8c\x8b\x9f\"", qor::messageFor(qor::Msg::SetNoMember, {})},
  };
  Session s;
  QORHCTX reader = s.login("reader"), admin = s.login("admin");
  EXPECT_EQ(QOR_STS_ACCESS, QorVerifyFilter(reader, "Finance", "Plan")) << "a reader may not";
  for (const Case &c : cases) {
    messages().clear();
    ASSERT_EQ(0, QorVerifyFilter(admin, "Finance", "Plan"));
    // A good first row makes the tested one row 2, so a message with a fixed or zero-based number
    // would fail.
    EXPECT_EQ(0, QorVerifyFilterRow(admin, "Jan")) << c.what;
    QORSTS row = QorVerifyFilterRow(admin, c.text);
    // The close repeats the failure even though it carries no row, so a caller that looks at the
    // close alone still learns of it.
    QORSTS close = QorVerifyFilterRow(admin, nullptr);
    EXPECT_EQ(!c.message.empty() ? QOR_STS_FILTER_ROW : 0, row) << c.what;
    EXPECT_EQ(!c.message.empty() ? QOR_STS_FILTER_ROW : 0, close) << c.what << ": the close tells";
    if (!c.message.empty()) {
      ASSERT_FALSE(messages().empty()) << c.what;
      EXPECT_EQ(4, messages()[0].level) << c.what;
      // A find result of 0 means the message begins with the row prefix; the next check accepts
      // the reason anywhere in it.
      EXPECT_EQ(0u, messages()[0].text.find(qor::messageFor(qor::Msg::FilterRow, {"2", ""}))) << c.what << ": " << messages()[0].text;
      EXPECT_NE(std::string::npos, messages()[0].text.find(c.message)) << c.what << ": " << messages()[0].text;
    }
  }
  EXPECT_EQ(QOR_STS_NO_SEQUENCE, QorVerifyFilterRow(admin, nullptr)) << "the close ended the sequence";
  QorLogout(reader);
  QorLogout(admin);
}

TEST(QorFilters, CallsCheckRightsNamesAndSequences) {
  Session s;
  QORHCTX admin = s.login("admin"), reader = s.login("reader");
  uint8_t active = 0;
  uint16_t count = 0;
  char *text = nullptr;
  // The calls run while this array is being filled, in the order written, and the loop below
  // merely compares the saved statuses. The order matters: the reader's openings are refused
  // first, so the two row calls by the reader find no open sequence.
  struct Case {
    const char *what;
    QORSTS got, expected;
  } cases[] = {
      {"a reader may not read rows", QorGetFilter(reader, "Finance", "Plan", "big", &active, &count), QOR_STS_ACCESS},
      {"a reader may not store", QorCreateFilter(reader, "Finance", "Plan", "mine", 1, 0), QOR_STS_ACCESS},
      {"names are unique without regard to case", QorCreateFilter(admin, "Finance", "Plan", "BIG", 1, 0), QOR_STS_EXISTS},
      {"31 characters", QorCreateFilter(admin, "Finance", "Plan", "abcdefghijklmnopqrstuvwxyz01234", 1, 0), QOR_STS_NAME},
      {"an empty name", QorCreateFilter(admin, "Finance", "Plan", "", 1, 0), QOR_STS_NAME},
      {"set needs the filter", QorSetFilter(admin, "Finance", "Plan", "none", 1, 0), QOR_STS_NO_FILTER},
      {"no such database", QorGetFilter(admin, "Finance", "Nope", "big", &active, &count), QOR_STS_NO_DB},
      {"a row without its opening", QorSetFilterRow(reader, "Jan", 0x0111), QOR_STS_NO_SEQUENCE},
      {"a read row without its opening", QorGetFilterRow(reader, &text, &count), QOR_STS_NO_SEQUENCE},
      {"the local context", QorGetFilter(s.lib.local, "Finance", "Plan", "big", &active, &count), QOR_STS_CONTEXT},
  };
  for (const Case &c : cases) EXPECT_EQ(c.expected, c.got) << c.what;
  // Opening another sequence ends the one under way: its rows go nowhere.
  ASSERT_EQ(0, QorCreateFilter(admin, "Finance", "Plan", "half", 1, 0));
  ASSERT_EQ(0, QorSetFilterRow(admin, "Jan", 0x0111));
  ASSERT_EQ(0, QorVerifyFilter(admin, "Finance", "Plan"));
  // A context holds one sequence at a time. This close arrives after verification has taken the
  // place of the store, so it has no store to commit.
  EXPECT_EQ(QOR_STS_NO_SEQUENCE, QorSetFilterRow(admin, nullptr, 0));
  QORSTS st = 0;
  s.rows(admin, "half", &st);
  EXPECT_EQ(QOR_STS_NO_FILTER, st);
  QorLogout(admin);
  QorLogout(reader);
}

// Assignments for the whole-filter calls: big on Finance Plan given to ann and the group
// planners (bob), Kyushu on Finance Plan to cy, and a one-row big on Finance Actual to ann.
std::string assignedFixture() {
  // bob has no access line of his own and gets big through planners, while ann is named directly.
  // big exists on both databases, which lets the tests show that a change on Plan leaves Actual
  // alone.
  return fixture() +
         "user ann 0 ann-pw\nuser bob 0 bob-pw\nuser cy 0 cy-pw\ngroup planners 0 bob\n"
         "filter Finance Plan Kyushu 0x0111 @IDESCENDANTS(Kyushu)\nfilter Finance Actual big 0x0113 \"Jan\"\n"
         "dbaccess ann Finance Plan 0x0001 big\ndbaccess planners Finance Plan 0x0001 big\n"
         "dbaccess cy Finance Plan 0 Kyushu\ndbaccess ann Finance Actual 0x0111 big\n";
}

struct Assigned {
  qortest::Store store{assignedFixture().c_str()};
  qortest::Library lib;
  QORHCTX admin = 0;
  Assigned() {
    uint16_t access = 0;
    EXPECT_EQ(0, QorLogin(lib.inst, "localhost", "admin", "admin-pw", &access, &admin));
  }
  // The destructor body runs before the members lib and store are destroyed, so the library is
  // still there for the log-out.
  ~Assigned() { QorLogout(admin); }
  // Every filter named by a database access record, as "principal@db=filter", in the
  // server's order (users, then groups).
  std::string records() {
    std::string out;
    for (const char *db : {"Plan", "Actual"}) {
      uint16_t count = 0;
      QORDBACCESS *list = nullptr;
      // A null user asks for the records of all principals; those without a filter are skipped
      // below, so someone with plain access doesn't appear.
      EXPECT_EQ(0, QorGetDatabaseAccess(admin, nullptr, "Finance", db, &count, &list));
      for (uint16_t i = 0; i < count; ++i)
        if (list[i].filter[0]) out += std::string(out.empty() ? "" : " ") + list[i].user + "@" + db + "=" + list[i].filter;
      QorFree(lib.inst, list);
    }
    return out;
  }
  std::string filters(const char *db) {
    uint16_t count = 0;
    QORFILTERNAME *list = nullptr;
    EXPECT_EQ(0, QorListFilters(admin, "Finance", db, &count, &list));
    std::string out;
    for (uint16_t i = 0; i < count; ++i) out += std::string(out.empty() ? "" : " ") + list[i].name;
    QorFree(lib.inst, list);
    return out;
  }
  // The rows of a filter as one text, "-" when it cannot be read.
  std::string rows(const char *db, const char *name) {
    uint8_t active = 0;
    uint16_t count = 0;
    // The dash keeps a missing filter apart from one without rows, which gives an empty text.
    if (QorGetFilter(admin, "Finance", db, name, &active, &count)) return "-";
    std::string out;
    char *text = nullptr;
    uint16_t access = 0;
    while (QorGetFilterRow(admin, &text, &access) == 0 && text) {
      // The access is written in decimal: the Kyushu filter reads as 273:@IDESCENDANTS(Kyushu);
      // because 0x0111 is 273. Each row ends with one semicolon, and the copy test counts them to
      // get the number of rows.
      out += std::to_string(access) + ":" + text + ";";
      QorFree(lib.inst, text);
    }
    return out;
  }
};

// Plan comes before Actual because records() asks in that order. bob is absent, since his
// assignment is the group's.
const char kBefore[] = "ann@Plan=big cy@Plan=Kyushu planners@Plan=big ann@Actual=big";

TEST(QorFilterAdmin, CopyRenameAndDeleteKeepTheAssignmentsTrue) {
  struct Case {
    const char *what;
    // The call is stored and not run at once, because each case needs its own server, which is
    // created later in the loop.
    std::function<QORSTS(Assigned &)> call;
    QORSTS expected;
    const char *records, *planFilters, *actualFilters;
  } cases[] = {
      {"copy onto its own name changes nothing",
       [](Assigned &a) { return QorCopyFilter(a.admin, a.admin, "Finance", "Finance", "Plan", "Plan", "Kyushu", "kyushu"); }, 0,
       kBefore, "big Kyushu", "big"},
      {"copy to another database leaves the source's assignments",
       [](Assigned &a) { return QorCopyFilter(a.admin, a.admin, "Finance", "Finance", "Plan", "Actual", "Kyushu", "Kyushu"); },
       0, kBefore, "big Kyushu", "big Kyushu"},
      {"copy onto an existing target in other letter case keeps the target's name and users",
       [](Assigned &a) { return QorCopyFilter(a.admin, a.admin, "Finance", "Finance", "Plan", "Actual", "Kyushu", "BIG"); },
       0, kBefore, "big Kyushu", "big"},
      {"copy to an empty name",
       [](Assigned &a) { return QorCopyFilter(a.admin, a.admin, "Finance", "Finance", "Plan", "Actual", "Kyushu", ""); },
       QOR_STS_NAME, kBefore, "big Kyushu", "big"},
      {"copy of a missing filter",
       [](Assigned &a) { return QorCopyFilter(a.admin, a.admin, "Finance", "Finance", "Plan", "Actual", "Tokai", "T"); },
       QOR_STS_NO_FILTER, kBefore, "big Kyushu", "big"},
      {"rename carries the assignments",
       [](Assigned &a) { return QorRenameFilter(a.admin, "Finance", "Plan", "BIG", "wide"); }, 0,
       "ann@Plan=wide cy@Plan=Kyushu planners@Plan=wide ann@Actual=big", "wide Kyushu", "big"},
      {"rename to the same name in other letter case",
       [](Assigned &a) { return QorRenameFilter(a.admin, "Finance", "Plan", "Kyushu", "KYUSHU"); }, 0,
       "ann@Plan=big cy@Plan=KYUSHU planners@Plan=big ann@Actual=big", "big KYUSHU", "big"},
      {"rename to an empty name", [](Assigned &a) { return QorRenameFilter(a.admin, "Finance", "Plan", "big", ""); },
       QOR_STS_NAME, kBefore, "big Kyushu", "big"},
      {"rename onto an existing filter",
       [](Assigned &a) { return QorRenameFilter(a.admin, "Finance", "Plan", "big", "kyushu"); }, QOR_STS_EXISTS, kBefore,
       "big Kyushu", "big"},
      {"delete clears its assignments on its database only",
       [](Assigned &a) { return QorDeleteFilter(a.admin, "Finance", "Plan", "Big"); }, 0,
       "cy@Plan=Kyushu ann@Actual=big", "Kyushu", "big"},
      {"delete of a missing filter", [](Assigned &a) { return QorDeleteFilter(a.admin, "Finance", "Plan", "Tokai"); },
       QOR_STS_NO_FILTER, kBefore, "big Kyushu", "big"},
  };
  for (const Case &c : cases) {
    Assigned a;
    // Fatal on purpose: if the starting assignments are off, comparing the state after the call
    // proves nothing.
    ASSERT_EQ(kBefore, a.records());
    EXPECT_EQ(c.expected, c.call(a)) << c.what;
    // State is compared after refused calls too, so a call that fails halfway and leaves a change
    // behind is caught.
    EXPECT_EQ(c.records, a.records()) << c.what;
    EXPECT_EQ(c.planFilters, a.filters("Plan")) << c.what;
    EXPECT_EQ(c.actualFilters, a.filters("Actual")) << c.what;
  }
  // The copied rows: a new target takes them, an existing one has them replaced.
  Assigned a;
  std::string kyushu = a.rows("Plan", "Kyushu");
  ASSERT_EQ(0, QorCopyFilter(a.admin, a.admin, "Finance", "Finance", "Plan", "Actual", "Kyushu", "big"));
  EXPECT_EQ(kyushu, a.rows("Actual", "big"));
  ASSERT_EQ(0, QorCopyFilter(a.admin, a.admin, "Finance", "Finance", "Plan", "Plan", "big", "big2"));
  std::string big2 = a.rows("Plan", "big2");
  EXPECT_EQ(60, std::count(big2.begin(), big2.end(), ';'));
  // Deleted and created again under the old name, a filter has no users.
  ASSERT_EQ(0, QorDeleteFilter(a.admin, "Finance", "Plan", "Kyushu"));
  // Deleting Kyushu has to clear cy's record. If the name stayed there, the new filter Kyushu
  // would apply to cy at once, though nobody assigned it.
  ASSERT_EQ(0, QorCopyFilter(a.admin, a.admin, "Finance", "Finance", "Plan", "Plan", "big", "Kyushu"));
  EXPECT_EQ("ann@Plan=big planners@Plan=big ann@Actual=big", a.records());
}

TEST(QorFilterAdmin, TheFilterListIsTheAccessRecordsFilterNames) {
  Assigned a;
  auto list = [&](const char *name) {
    uint16_t count = 9;
    QORFILTERNAME *names = nullptr;
    std::string out;
    QORSTS st = QorGetFilterList(a.admin, "Finance", "Plan", name, &count, &names);
    // A refusal is returned as its status number in text, so one EXPECT_EQ can compare names and
    // errors alike.
    if (st) return std::to_string(st);
    for (uint16_t i = 0; i < count; ++i) out += std::string(out.empty() ? "" : " ") + names[i].name;
    QorFree(a.lib.inst, names);
    return out;
  };
  auto set = [&](const char *name, std::vector<const char *> who) {
    // The vector zeroes its elements, and the copy stops one byte short of the field, so each name
    // ends in a zero even when it is cut.
    std::vector<QORFILTERNAME> names(who.size());
    for (size_t i = 0; i < who.size(); ++i) strncpy(names[i].name, who[i], sizeof names[i].name - 1);
    return QorSetFilterList(a.admin, "Finance", "Plan", name, (uint16_t)names.size(), names.empty() ? nullptr : names.data());
  };
  EXPECT_EQ("ann planners", list("BIG"));
  EXPECT_EQ(std::to_string(QOR_STS_NO_FILTER), list("Tokai"));
  // Replacing: cy moves from Kyushu to big, planners lose it, ann keeps her level.
  ASSERT_EQ(0, set("big", {"ANN", "cy"}));
  EXPECT_EQ("ann cy", list("big"));
  // A principal's record holds one filter per database, so giving big to cy takes Kyushu away.
  EXPECT_EQ("", list("Kyushu"));
  EXPECT_EQ("ann@Plan=big cy@Plan=big ann@Actual=big", a.records());
  uint16_t count = 0;
  QORDBACCESS *own = nullptr;
  ASSERT_EQ(0, QorGetDatabaseAccess(a.admin, "ann", "Finance", "Plan", &count, &own));
  ASSERT_EQ(1, count);
  EXPECT_EQ(0x0001, own[0].access) << "the level is not the assignment's business";
  QorFree(a.lib.inst, own);
  // An empty assignment, a missing principal (nothing stored), and the reader's rights.
  EXPECT_EQ(QOR_STS_NO_USER, set("big", {"ann", "ghost"}));
  // The refused list held ann, who exists, but not cy. That cy still has big shows that no part of
  // the new list took effect before the missing name was found.
  EXPECT_EQ("ann cy", list("big"));
  ASSERT_EQ(0, set("big", {}));
  EXPECT_EQ("", list("big"));
  EXPECT_EQ("ann@Actual=big", a.records());
  uint16_t access = 0;
  QORHCTX reader = 0;
  ASSERT_EQ(0, QorLogin(a.lib.inst, "localhost", "reader", "reader-pw", &access, &reader));
  QORFILTERNAME name = {};
  strcpy(name.name, "reader");
  EXPECT_EQ(QOR_STS_ACCESS, QorSetFilterList(reader, "Finance", "Plan", "big", 1, &name));
  EXPECT_EQ(QOR_STS_ACCESS, QorDeleteFilter(reader, "Finance", "Plan", "big"));
  EXPECT_EQ(QOR_STS_ACCESS, QorRenameFilter(reader, "Finance", "Plan", "big", "b"));
  EXPECT_EQ(QOR_STS_ACCESS, QorCopyFilter(reader, reader, "Finance", "Finance", "Plan", "Actual", "big", "b"));
  QorLogout(reader);
}

}  // namespace
#endif
