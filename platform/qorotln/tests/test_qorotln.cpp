// QOROTLN over the real DLLs and the screenshot server's fixture: every call and query code
// on the composer's database, handle checks, unreachable servers, the three frees and the
// blocks left behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "otl_fixture.h"
#include "qorapin.h"
#include "qorotln.h"
#include "test_qorapin_support.h"

namespace {

// A seeded store, an instance, and admin's context with Finance Plan active.
struct Session {
  // Members are built in this order and destroyed in reverse, so the store exists before the
  // library is set up and outlasts it. The passwords given here are the ones the log-ins in these
  // tests use.
  qortest::Store store{otlFixtureText("admin-pw", "reader-pw").c_str()};
  qortest::Library lib;
  QORHCTX ctx = 0;
  Session() {
    uint16_t access = 0;
    EXPECT_EQ(0, QorLogin(lib.inst, "localhost", "admin", "admin-pw", &access, &ctx));
    EXPECT_EQ(0, QorSetActive(ctx, "Finance", "Plan", &access));
  }
  ~Session() {
    // This runs before lib and store are destroyed, so the log-out still has a library to go
    // through. A failed log-in leaves ctx at 0 and there is nothing to end.
    if (ctx) QorLogout(ctx);
  }
  QOROTLHANDLE open() {
    // The object has to be zeroed, because a nonzero reserved entry is refused with
    // QOR_OTL_STS_ARGUMENT.
    QOROTLOBJECT object = {};
    QOROTLHANDLE h = 0;
    EXPECT_EQ(0, QorOtlOpenOutlineQuery(ctx, &object, &h));
    return h;
  }
  uint32_t blocks() {
    uint32_t n = 0;
    // Counts the blocks this instance has handed out and not yet got back. Tests compare it with 0
    // at their end to find a record, text or array that was not freed.
    QorTestCountBlocks(lib.inst, &n);
    return n;
  }
};

// Names of the members of a handle array, records freed both ways, the array freed.
std::string names(QOROTLHANDLE h, QORHINST inst, uint32_t count, QORMBRHANDLE *members) {
  std::string text;
  for (uint32_t i = 0; i < count; ++i) {
    QORMBRINFO *info = nullptr;
    if (QorOtlGetMemberInfo(h, members[i], &info) != 0) return "(no record)";
    text += (text.empty() ? "" : ",") + std::string(info->name);
    // Even positions go back through the outline library and odd ones through QorFree, so any list
    // of two or more members exercises both routes for the same kind of record.
    EXPECT_EQ(0, i % 2 ? QorFree(inst, info) : QorOtlFreeStructure(h, 1, QOR_OTL_STRUCT_RECORD, info));
  }
  // The rows that expect a failure arrive here with a count of 0, and the call still has to return
  // 0 for them.
  EXPECT_EQ(0, QorOtlFreeMembers(h, count, members));
  return text;
}

TEST(QorOtl, EveryQueryCodeOverTheComposersDatabase) {
  Session s;
  QOROTLHANDLE h = s.open();
  ASSERT_NE(0u, h);
  struct Row {
    const char *what;
    const char *name;
    QORMBRQUERY q;
    QORSTS status;
    const char *expected;
  } rows[] = {
      {"8 the dimension itself", "Measures", {8, 1, 0, 0, 0}, 0, "Measures"},
      {"1 children in outline order", "Earnings", {1, 1, 0, 0, 0}, 0, "Takings,Costs"},
      {"11 one member by name", "", {11, 1, "Product", "Sencha", 0}, 0, "Sencha"},
      {"11 one member by alias", "", {11, 4, "Year", "January", 0}, 0, "Jan"},
      {"14 ancestors nearest first", "Takamiya", {14, 1, "Market", 0, 0}, 0, "Minamiku,Fukuoka,Kyushu,Market"},
      {"12 pattern by name", "", {12, 1, "Market", "*o*", 0}, 0, "Fukuoka,Ohashi,Hakozaki,Kumamoto,Chugoku,Onomichi,Tottori,Tokai,Shizuoka"},
      {"12 pattern by alias", "", {12, 4, "Market", "O*", "Default"}, 0, "Ohashi,Onomichi,\x91\xe5\x8d\xe3"},
      {"2 group members with children", "LaunchDay", {2, 1, 0, 0, 0}, 0,
       "Founding,04-01-2015,10-01-2016,Recent,03-01-2021,09-15-2022,05-20-2024"},
      {"3 latest-period candidates", "Year", {3, 1, 0, 0, 0}, 0, "Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec"},
      {"unknown member", "Nowhere", {1, 1, 0, 0, 0}, QOR_OTL_STS_NOT_FOUND, ""},
      {"unknown alias table", "", {12, 4, "Year", "*", "Nowhere"}, QOR_OTL_STS_TABLE, ""},
      {"no time dimension", "Market", {3, 1, 0, 0, 0}, QOR_OTL_STS_KIND, ""},
  };
  for (const Row &row : rows) {
    // Start and limit are both 0, so nothing is cut and returned has to equal matched.
    QORMBRCOUNTS counts = {};
    QORMBRHANDLE *members = nullptr;
    EXPECT_EQ(row.status, QorOtlQueryMembersByName(h, row.name, &row.q, &counts, &members)) << row.what;
    EXPECT_EQ(counts.returned, counts.matched) << row.what;
    // This both compares the result and frees it, so no block is carried over into the next row.
    // In the "*o*" row Ohashi has only a capital O, which shows that the pattern ignores case.
    EXPECT_EQ(row.expected, names(h, s.lib.inst, counts.returned, members)) << row.what;
  }
  // The member information sheet's form: by handle-less name, counts {0, 1, 0, 0}.
  QORMBRQUERY one = {11, 1, 0, "Qtr4", 0};
  QORMBRCOUNTS counts = {0, 1, 0, 0};
  QORMBRHANDLE *members = nullptr;
  // Member handle 0 is accepted because code 11 takes the name from the query itself.
  ASSERT_EQ(0, QorOtlQueryMembers(h, 0, &one, &counts, &members));
  ASSERT_EQ(1u, counts.returned);
  // The handle is copied out and used as the starting member of the next query, while the array it
  // came from is freed only afterwards.
  QORMBRHANDLE qtr4 = members[0];
  // Children by handle.
  QORMBRQUERY children = {1, 1, 0, 0, 0};
  // A start of 1 skips the first of the three children of Qtr4. matched stays 3 and returned is 2,
  // which leaves Nov and Dec.
  QORMBRCOUNTS childCounts = {1, 0, 0, 0};
  QORMBRHANDLE *months = nullptr;
  ASSERT_EQ(0, QorOtlQueryMembers(h, qtr4, &children, &childCounts, &months));
  EXPECT_EQ(3u, childCounts.matched);
  EXPECT_EQ("Nov,Dec", names(h, s.lib.inst, childCounts.returned, months)) << "from the second on";
  EXPECT_EQ(0, QorOtlFreeMembers(h, 1, members));
  EXPECT_EQ(0, QorOtlCloseOutline(h));
  EXPECT_EQ(0u, s.blocks());
}

TEST(QorOtl, MemberAndOutlineInformationCalls) {
  Session s;
  QOROTLHANDLE h = s.open();
  QORMBRHANDLE *found = nullptr;
  QORMBRCOUNTS counts = {};
  // Looks up a handle by name and frees the array before returning. The handle stays usable
  // because it belongs to the open outline and not to the array that carried it. The shared counts
  // keep start and limit at 0, so each lookup runs uncut.
  auto member = [&](const char *name) {
    QORMBRQUERY q = {11, 1, 0, name, 0};
    QORMBRHANDLE m = 0;
    if (QorOtlQueryMembers(h, 0, &q, &counts, &found) == 0 && counts.returned) m = found[0];
    QorOtlFreeMembers(h, counts.returned, found);
    return m;
  };
  QORMBRINFO *info = nullptr;
  ASSERT_EQ(0, QorOtlGetMemberInfo(h, member("PerLitre"), &info));
  EXPECT_STREQ("PerLitre", info->name);
  EXPECT_EQ(5, +info->shareOption);
  EXPECT_EQ(1, +info->dimensionType) << "accounts";
  EXPECT_STREQ("Measures", info->dimension);
  EXPECT_STREQ("Earnings for each litre made", info->comment);
  QorFree(s.lib.inst, info);

  char *text = nullptr;
  ASSERT_EQ(0, QorOtlGetMemberAlias(h, member("Qtr1"), "Long", &text));
  EXPECT_STREQ("First quarter", text);
  // Texts and records come back in blocks that the caller owns, so each successful call here is
  // paired with a QorFree. Without it the block counts at the end would not be 0.
  QorFree(s.lib.inst, text);
  ASSERT_EQ(0, QorOtlGetMemberAlias(h, member("Qtr3"), "Long", &text));
  // A missing alias is status 0 with a null text, so there is nothing to free. An unknown table is
  // a failure with a status of its own. A member without a formula follows the first pattern.
  EXPECT_EQ(nullptr, text) << "a gap in the table";
  EXPECT_EQ(QOR_OTL_STS_TABLE, QorOtlGetMemberAlias(h, member("Qtr3"), "Short", &text));
  ASSERT_EQ(0, QorOtlGetMemberFormula(h, member("LeafShare"), &text));
  EXPECT_STREQ("Leaf % Costs;", text);
  QorFree(s.lib.inst, text);
  ASSERT_EQ(0, QorOtlGetMemberFormula(h, member("Jan"), &text));
  EXPECT_EQ(nullptr, text);

  QOROUTLINEINFO *outline = nullptr;
  ASSERT_EQ(0, QorOtlGetOutlineInfo(h, &outline));
  EXPECT_EQ(3, +outline->aliasTableCount);
  EXPECT_STREQ("Long", outline->aliasTables[1]);
  QorFree(s.lib.inst, outline);

  ASSERT_EQ(0, QorOtlGetGenName(h, "Market", 4, &text));
  EXPECT_STREQ("City", text);
  QorFree(s.lib.inst, text);
  // Generation 5 of Market exists, since Ohashi is on it, but it has no name, and that is reported
  // as not found and not as an empty text.
  EXPECT_EQ(QOR_OTL_STS_NOT_FOUND, QorOtlGetGenName(h, "Market", 5, &text));
  ASSERT_EQ(0, QorOtlGetLevelName(h, "Year", 1, &text));
  EXPECT_STREQ("Quarters", text);
  QorFree(s.lib.inst, text);
  uint16_t n = 0;
  QORGENLEVELNAME *levels = nullptr;
  ASSERT_EQ(0, QorOtlGetGenNames(h, "Year", &n, &levels));
  ASSERT_EQ(3, n);
  EXPECT_STREQ("Quarter", levels[1].name);
  // The entries share one block, so a single free returns the whole array.
  QorFree(s.lib.inst, levels);
  ASSERT_EQ(0, QorOtlGetLevelNames(h, "Measures", &n, &levels));
  ASSERT_EQ(1, n);
  EXPECT_STREQ("Lines", levels[0].name);
  QorFree(s.lib.inst, levels);

  QORUDANAME *udas = nullptr;
  ASSERT_EQ(0, QorOtlGetUserAttributes(h, member("Bottling"), &n, &udas));
  ASSERT_EQ(2, n);
  EXPECT_STREQ("Fixed", udas[1].name);
  QorFree(s.lib.inst, udas);
  QORUDAQUERY udaQuery = {QOR_UDAQ_DIMENSION, "Market"};
  ASSERT_EQ(0, QorOtlGetDimensionUserAttributes(h, &udaQuery, &n, &udas));
  ASSERT_EQ(2, n);
  EXPECT_STREQ("Major", udas[0].name);
  QorFree(s.lib.inst, udas);

  // Attribute dimensions of a base dimension, then each one's information.
  QORATTRQUERY dims = {};
  dims.name = "Product";
  dims.input = QOR_ATTRQ_DIMENSION;
  dims.output = QOR_ATTRQ_DIMENSIONS;
  dims.operation = QOR_ATTRQ_ASSOCIATIONS;
  uint32_t count = 0;
  QORMBRHANDLE *handles = nullptr;
  ASSERT_EQ(0, QorOtlQueryAttributes(h, &dims, &count, &handles));
  ASSERT_EQ(4u, count);
  std::string types;
  for (uint32_t i = 0; i < count; ++i) {
    // Each information record is a block of its own, separate from the handle array, and is freed
    // inside the loop. The array is freed after it.
    QORATTRINFO *attr = nullptr;
    ASSERT_EQ(0, QorOtlGetAttributeInfo(h, handles[i], &attr));
    // Builds "dimension:type" pairs, which checks the order of the associated dimensions together
    // with their types, for example Volume with the numeric type 8.
    types += std::string(i ? "," : "") + attr->dimension + ":" + std::to_string(attr->attributeType);
    QorFree(s.lib.inst, attr);
  }
  EXPECT_EQ("Volume:8,Unsweetened:9,LaunchDay:11,Packing:10", types);
  QorOtlFreeMembers(h, count, handles);
  // The member information sheet's 21-byte query of one member's attributes.
  QORATTRQUERY mine = {0, "HojiLatte", QOR_ATTRQ_MEMBER, QOR_ATTRQ_MEMBERS, {}, QOR_ATTRQ_ASSOCIATIONS};
  ASSERT_EQ(0, QorOtlQueryAttributes(h, &mine, &count, &handles));
  EXPECT_EQ("350,False,05-20-2024,Pouch", names(h, s.lib.inst, count, handles));
  QORATTRINFO *attr = nullptr;
  EXPECT_EQ(QOR_OTL_STS_KIND, QorOtlGetAttributeInfo(h, member("HojiLatte"), &attr));

  QORATTRSPEC *spec = nullptr;
  ASSERT_EQ(0, QorOtlGetAttributeSpecifications(h, &spec));
  EXPECT_EQ(0, +spec->dateFormat);
  QorFree(s.lib.inst, spec);
  QORDTSMEMBER *dts = nullptr;
  ASSERT_EQ(0, QorOtlGetEnabledDTSMembers(h, &n, &dts));
  ASSERT_EQ(2, n);
  EXPECT_STREQ("Q-T-D", dts[1].name);
  EXPECT_EQ(2, +dts[1].generation);
  QorFree(s.lib.inst, dts);

  EXPECT_EQ(0, QorOtlCloseOutline(h));
  EXPECT_EQ(0u, s.blocks());
  // A second count, which takes no instance, has to agree that nothing is left.
  EXPECT_EQ(0, qortest::liveBlocks());
}

TEST(QorOtl, HandlesContextsAndUnreachableServersGiveStatuses) {
  Session s;
  // One context can hold several outlines, and each open gives a handle of its own. The steps
  // below close a and go on working with b.
  QOROTLHANDLE a = s.open(), b = s.open();
  ASSERT_NE(a, b);
  QORMBRQUERY dim = {8, 1, 0, 0, 0};
  QORMBRCOUNTS counts = {};
  QORMBRHANDLE *members = nullptr;
  ASSERT_EQ(0, QorOtlQueryMembersByName(a, "Year", &dim, &counts, &members));
  QORMBRHANDLE year = members[0];
  QORMBRINFO *info = nullptr;
  // Member handles are bound to the outline that gave them out, so one from a is refused by b
  // although both have the same database open.
  EXPECT_EQ(QOR_OTL_STS_MEMBER, QorOtlGetMemberInfo(b, year, &info)) << "a member of another outline";
  EXPECT_EQ(QOR_OTL_STS_MEMBER, QorOtlGetMemberInfo(a, 0, &info));
  EXPECT_EQ(QOR_OTL_STS_HANDLE, QorOtlGetMemberInfo(0x7777, year, &info)) << "never handed out";
  EXPECT_EQ(QOR_OTL_STS_HANDLE, QorOtlGetMemberInfo(s.ctx, year, &info)) << "a context is no outline";
  EXPECT_EQ(0, QorOtlFreeMembers(a, 1, members));
  EXPECT_EQ(0, QorOtlCloseOutline(a));
  EXPECT_EQ(QOR_OTL_STS_HANDLE, QorOtlGetMemberInfo(a, year, &info)) << "closed";
  EXPECT_EQ(QOR_OTL_STS_HANDLE, QorOtlCloseOutline(a)) << "closed twice";
  // info was passed to each of the failing calls above, and none of them may have written to it.
  EXPECT_EQ(nullptr, info);

  QOROTLOBJECT object = {};
  // 99 is a marker: a failed open has to overwrite it with 0, so that a caller cannot go on with a
  // stale handle.
  QOROTLHANDLE h = 99;
  EXPECT_EQ(QOR_STS_CONTEXT, QorOtlOpenOutlineQuery(0, &object, &h));
  EXPECT_EQ(0u, h);
  object.reserved[2] = 1;
  EXPECT_EQ(QOR_OTL_STS_ARGUMENT, QorOtlOpenOutlineQuery(s.ctx, &object, &h));

  // An unreachable server: both libraries give one status, and the outline works again after.
  ASSERT_EQ(0, QorTestSetUnreachable("localhost", 1));
  QORAPPNAME *apps = nullptr;
  uint16_t appCount = 0;
  EXPECT_EQ(QOR_STS_UNREACHABLE, QorListApplications(s.ctx, &appCount, &apps));
  EXPECT_EQ(QOR_STS_UNREACHABLE, QorOtlQueryMembersByName(b, "Year", &dim, &counts, &members));
  EXPECT_EQ(QOR_STS_UNREACHABLE, QorOtlOpenOutlineQuery(s.ctx, nullptr, &h));
  EXPECT_TRUE(QOR_STS_UNREACHABLE >= 1040002 && QOR_STS_UNREACHABLE <= 1042021);
  ASSERT_EQ(0, QorTestSetUnreachable("localhost", 0));
  // The same handle b works again without being reopened, so an unreachable server fails the call
  // but does not end the outline.
  ASSERT_EQ(0, QorOtlQueryMembersByName(b, "Year", &dim, &counts, &members));
  EXPECT_EQ(0, QorOtlFreeMembers(b, counts.returned, members));

  // What the library handed out before the server went away or the session ended is given
  // back all the same: a record and the members, and after the log-out below another record.
  QORMBRINFO *before = nullptr, *held = nullptr;
  ASSERT_EQ(0, QorOtlQueryMembersByName(b, "Year", &dim, &counts, &members));
  ASSERT_EQ(0, QorOtlGetMemberInfo(b, members[0], &before));
  ASSERT_EQ(0, QorOtlGetMemberInfo(b, members[0], &held));
  ASSERT_EQ(0, QorTestSetUnreachable("localhost", 1));
  // The frees return 0 while the server is still marked unreachable, so giving memory back must
  // not depend on contacting it.
  EXPECT_EQ(0, QorOtlFreeStructure(b, 1, QOR_OTL_STRUCT_RECORD, before));
  EXPECT_EQ(0, QorOtlFreeMembers(b, counts.returned, members));
  ASSERT_EQ(0, QorTestSetUnreachable("localhost", 0));

  // Logged out, and a new log-in that takes the same context number: the outline stays dead.
  ASSERT_EQ(0, QorLogout(s.ctx));
  EXPECT_EQ(0, QorOtlFreeStructure(b, 1, QOR_OTL_STRUCT_RECORD, held));
  // The status is about the context and not the handle: b is still a known outline, but the
  // session it was opened under has ended.
  EXPECT_EQ(QOR_STS_CONTEXT, QorOtlQueryMembersByName(b, "Year", &dim, &counts, &members));
  uint16_t access = 0;
  QORHCTX again = 0;
  ASSERT_EQ(0, QorLogin(s.lib.inst, "localhost", "admin", "admin-pw", &access, &again));
  // The number alone therefore cannot tell whether an outline's session is alive. If only the
  // number were compared, b would come back to life under the new log-in. It also means that the
  // log-out in the Session destructor ends this second session.
  EXPECT_EQ(s.ctx, again) << "the slot is reused";
  EXPECT_EQ(QOR_STS_CONTEXT, QorOtlQueryMembersByName(b, "Year", &dim, &counts, &members));
  EXPECT_EQ(0, QorOtlCloseOutline(b)) << "closing needs no live context";
  EXPECT_EQ(0u, s.blocks());
}

TEST(QorOtl, OpeningNeedsAnActiveDatabaseWithAReadableOutline) {
  Session s;
  QOROTLHANDLE h = 0;
  uint16_t access = 0;
  QORHCTX reader = 0, fresh = 0;
  ASSERT_EQ(0, QorLogin(s.lib.inst, "localhost", "admin", "admin-pw", &access, &fresh));
  // A log-in by itself selects no database, and a null object asks for the outline of the active
  // one, so the open has nothing to work on yet.
  EXPECT_EQ(QOR_STS_NO_ACTIVE, QorOtlOpenOutlineQuery(fresh, nullptr, &h));
  ASSERT_EQ(0, QorSetActive(fresh, "Sales", "Forecast", &access));
  EXPECT_EQ(QOR_STS_FILE, QorOtlOpenOutlineQuery(fresh, nullptr, &h)) << "a placeholder, no outline file";
  ASSERT_EQ(0, QorLogin(s.lib.inst, "localhost", "reader", "reader-pw", &access, &reader));
  ASSERT_EQ(0, QorSetActive(reader, "Finance", "Plan", &access));
  ASSERT_EQ(0, QorOtlOpenOutlineQuery(reader, nullptr, &h)) << "read access is enough";
  EXPECT_EQ(0, QorOtlCloseOutline(h));
  // The status is the one for an invalid context, not the one for a missing active database.
  EXPECT_EQ(QOR_STS_CONTEXT, QorOtlOpenOutlineQuery(s.lib.local, nullptr, &h)) << "a local context has no server";
  QorLogout(reader);
  QorLogout(fresh);
}

TEST(QorOtl, TheThreeFreesTakeOnlyBlocksTheLibrariesHandedOut) {
  Session s;
  QOROTLHANDLE h = s.open();
  QORMBRQUERY children = {1, 1, 0, 0, 0};
  QORMBRCOUNTS counts = {};
  QORMBRHANDLE *members = nullptr;
  ASSERT_EQ(0, QorOtlQueryMembersByName(h, "Qtr2", &children, &counts, &members));
  ASSERT_EQ(3u, counts.returned);
  QORMBRINFO *records[3] = {};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(0, QorOtlGetMemberInfo(h, members[i], &records[i]));
  // Four blocks: the handle array and three records.
  EXPECT_EQ(4u, s.blocks());

  EXPECT_EQ(0, QorOtlFreeStructure(h, 1, QOR_OTL_STRUCT_RECORD, records[0]));
  // A block leaves the books with its first free, so the second attempt is answered with a status
  // and does not reach the heap. Both ways of freeing keep this rule.
  EXPECT_EQ(QOR_STS_ARGUMENT, QorOtlFreeStructure(h, 1, QOR_OTL_STRUCT_RECORD, records[0])) << "twice";
  EXPECT_EQ(0, QorFree(s.lib.inst, records[1]));
  EXPECT_EQ(QOR_STS_ARGUMENT, QorFree(s.lib.inst, records[1])) << "twice";
  // This attempt must leave records[2] alone, since the next line frees it successfully.
  EXPECT_EQ(QOR_STS_CONTEXT, QorOtlFreeStructure(0, QOR_OTL_STRUCT_RECORD, 1, records[2])) << "context 0";
  // The first argument decides how the next two are read: after an outline handle come count and
  // kind, after a context come kind and count.
  EXPECT_EQ(0, QorOtlFreeStructure(s.ctx, QOR_OTL_STRUCT_RECORD, 1, records[2])) << "the context's order";
  // The block is already gone, yet the status is the outline library's own argument error, so the
  // kind is judged before the pointer.
  EXPECT_EQ(QOR_OTL_STS_ARGUMENT, QorOtlFreeStructure(h, 1, 7, records[2])) << "no structure kind";

  // Memory from malloc was not handed out by either library. All three calls have to refuse it
  // without freeing it, which is why the test can still free it itself afterwards.
  void *foreign = malloc(16);
  EXPECT_EQ(QOR_STS_ARGUMENT, QorFree(s.lib.inst, foreign));
  EXPECT_EQ(QOR_STS_ARGUMENT, QorOtlFreeMembers(h, 1, (QORMBRHANDLE *)foreign));
  EXPECT_EQ(QOR_STS_ARGUMENT, QorOtlFreeStructure(h, 1, QOR_OTL_STRUCT_RECORD, foreign));
  free(foreign);
  qortest::Library other;
  // Ownership is kept per instance. The refusal leaves the array alive, and its real owner frees
  // it below.
  EXPECT_EQ(QOR_STS_ARGUMENT, QorFree(other.inst, members)) << "another instance's free";

  EXPECT_EQ(0, QorOtlFreeMembers(h, 3, members));
  EXPECT_EQ(QOR_STS_ARGUMENT, QorOtlFreeMembers(h, 3, members)) << "twice";
  EXPECT_EQ(0, QorOtlCloseOutline(h));
  EXPECT_EQ(0u, s.blocks());
  EXPECT_EQ(0, qortest::liveBlocks());
}

TEST(QorOtl, CallsAreJournalledAndTakeInjectedFailures) {
  Session s;
  QOROTLHANDLE h = s.open();
  // Clearing after the open keeps the log-in, the activation and the open out of the text compared
  // at the end.
  QorTestClearJournal();
  // From now on the named call returns this status until it is set back to 0, which lets the next
  // call run normally.
  QorTestFailCall("QorOtlGetOutlineInfo", QOR_OTL_STS_NOT_FOUND);
  QOROUTLINEINFO *info = nullptr;
  EXPECT_EQ(QOR_OTL_STS_NOT_FOUND, QorOtlGetOutlineInfo(h, &info));
  EXPECT_EQ(nullptr, info);
  QorTestFailCall("QorOtlGetOutlineInfo", 0);
  ASSERT_EQ(0, QorOtlGetOutlineInfo(h, &info));
  QorFree(s.lib.inst, info);
  EXPECT_EQ(0, QorOtlCloseOutline(h));
  // Calls are listed in order with the status they returned, the forced failure (1061004)
  // included. The text is read before the Session destructor runs, so no log-out appears in it.
  EXPECT_EQ("QorOtlGetOutlineInfo 1061004\nQorOtlGetOutlineInfo 0\nQorFree 0\nQorOtlCloseOutline 0\n", qortest::journal());
}

}  // namespace

namespace {

TEST(QorOtlSeed, TheOutlineStatementWritesAnOutlineObjectOrRefuses) {
  qortest::Store store("server S\nuser admin 0xFFFF pw-1\n");
  // The lines that the first three rows share: a server, a user, an application and a database for
  // the outline to belong to. The last row spells out its own text because it leaves the database
  // out.
  const std::string head = "server S\nuser admin 0xFFFF pw-1\napp A\ndb A B\n";
  struct Row {
    const char *what;
    std::string fixture;
    QORSTS status;
  } rows[] = {
      {"a description", head + "outline A B B\n  dim D standard\n  .M a0=Em\nend\n", 0},
      {"a bad statement", head + "outline A B B\n  dim D nonsense\nend\n", QOR_STS_ARGUMENT},
      {"no end", head + "outline A B B\n  dim D standard\n", QOR_STS_ARGUMENT},
      {"no database", "server S\napp A\noutline A B B\n  dim D standard\nend\n", QOR_STS_ARGUMENT},
  };
  for (const Row &row : rows) {
    // Every row seeds the same store again. The first row writes the outline object, so the
    // refused rows after it also show that no file from an earlier seeding remains.
    EXPECT_EQ(row.status, QorTestSeedStore(store.store.c_str(), row.fixture.c_str())) << row.what;
    DWORD attributes = GetFileAttributesA(qortest::objectPath("S", QOR_OBJ_OUTLINE, "A", "B", "B").c_str());
    // The file has to exist exactly when the status is 0, so a refused statement leaves no partly
    // written outline behind.
    EXPECT_EQ(row.status == 0, attributes != INVALID_FILE_ATTRIBUTES) << row.what;
  }
}

}  // namespace
