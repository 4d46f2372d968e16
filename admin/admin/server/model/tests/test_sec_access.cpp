// Loading and storing a principal's access over a generated client: the two passes of each
// load, what each store sends and what it holds back, refusals that leave the lists as they
// were, every reply block returned and every call under the wait cursor.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "sec_fake_client.h"

namespace {

using Strings = std::vector<std::string>;
using secfake::Key;
using secfake::server;

// Digits come out in lower case without padding, so 0x0100 reads 0x100 in the expected texts and
// zero reads 0x0.
std::string hex(unsigned v) {
  std::ostringstream o;
  o << "0x" << std::hex << v;
  return o.str();
}

// One line per application: name access/max, then its databases in brackets.
std::string describe(const SecAppNode* list) {
  std::string out;
  for (const SecAppNode* a = list; a; a = a->next) {
    out += std::string(a->name) + " " + hex(a->access) + "/" + hex(a->maxAccess);
    for (const SecDbNode* d = a->databases; d; d = d->next) {
      out += " [" + std::string(d->name) + " " + hex(d->access) + "/" + hex(d->maxAccess);
      // The filter is printed by its flag, so a missing " f=" also shows that hasFilter was left
      // at 0.
      if (d->hasFilter) out += " f=" + std::string(d->filter);
      out += " all=" + std::to_string(d->allCalcs);
      for (const SecCalcNode* c = d->calcs; c; c = c->next) out += " " + std::string(c->name);
      // The star stands for calcListChanged. A loaded calc list carries it, so comparing two
      // descriptions also compares this flag.
      if (d->calcListChanged) out += " *";
      out += "]";
    }
    out += "\n";
  }
  return out;
}

// Fixture that fills one fake server before a test and checks it afterwards. The server object is
// shared by all the tests here, so a test changes its grants or failures through server() and
// relies on the next reset.
class SecAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come first: the call counters, sent records and failure settings of the previous test
    // would otherwise still be in the shared server.
    secfake::reset();
    secfake::Server& s = server();
    s.apps = {"Retail", "Demo"};
    s.dbs = {{"Retail", "Brews"}, {"Retail", "Interim"}, {"Demo", "Main"}};
    s.appGrant["ann"] = {{"Retail", 0x0100}, {"Demo", 0x0377}};
    s.dbGrant["ann"] = {{{"Retail", "Brews"}, 0x0117}, {{"Retail", "Interim"}, 0x0137}, {{"Demo", "Main"}, 0x0111}};
    s.filter["ann"][{"Demo", "Main"}] = "EastOnly";
    // The leading 0 is the value that ends up in allCalcs, and the names follow in list order.
    s.calcs["ann"][{"Retail", "Brews"}] = {0, {"CalcAll", "Rollup"}};
    s.calcs["ann"][{"Retail", "Interim"}] = {0, {"Design"}};
    s.groups["ann"] = {"Planners", "Readers"};
    // The console user administers Retail and its databases, and only reads Demo.
    s.appMax = {{"Retail", 0x0377}, {"Demo", 0x0100}};
    // These maxima decide what the stores send: 0x0137 contains 0x0020, while Demo/Main's 0x0111
    // does not.
    s.dbMax = {{{"Retail", "Brews"}, 0x0137}, {{"Retail", "Interim"}, 0x0137}, {{"Demo", "Main"}, 0x0111}};
    c_ = secfake::client();
  }
  void TearDown() override {
    // Checked after each test, failed loads included, so a path that leaves early must still
    // return its reply blocks.
    EXPECT_EQ(0, server().liveBlocks) << "a reply block was not returned";
    EXPECT_FALSE(server().waitedOutside) << "a call ran without the wait cursor";
    // Either list can still be null here, because some tests never load it.
    secFreeAppList(apps_);
    secFreeNameList(names_);
  }
  // The whole access of ann as the editor loads it.
  void loadAnn() {
    // The order matters: databases are hung under the application nodes loaded first, and the
    // calc-list walk goes through those databases.
    ASSERT_EQ(0, secLoadUserAppAccess(c_, 7, "ann", &apps_));
    ASSERT_EQ(0, secLoadUserDbAccess(c_, 7, "ann", apps_));
    ASSERT_EQ(0, secLoadUserCalcLists(c_, 7, "ann", apps_));
  }
  SecClient c_;
  SecAppNode* apps_ = nullptr;
  SecNameNode* names_ = nullptr;
};

TEST_F(SecAccess, LoadsThePrincipalsRecordsThenTheConsoleUsersMaxima) {
  loadAnn();
  // Access comes from ann's records and the maximum from the console user's. Demo keeps 0x377
  // although its maximum is 0x100, so loading does not lower an access to its maximum. Main has
  // 0x111, without 0x0004, and gets no calc list.
  EXPECT_EQ(
      "Retail 0x100/0x377 [Brews 0x117/0x137 all=0 CalcAll Rollup *] [Interim 0x137/0x137 all=0 Design *]\n"
      "Demo 0x377/0x100 [Main 0x111/0x111 f=EastOnly all=0]\n",
      describe(apps_));
  // The level as loaded is kept beside the editable one.
  EXPECT_EQ(0x0117, apps_->databases->accessAsRead);
  ASSERT_EQ(0, secLoadMembership(c_, 7, "ann", &names_));
  EXPECT_STREQ("Planners", names_->name);
  EXPECT_STREQ("Readers", names_->next->name);
  // A second calc-list walk loads nothing again.
  server().calls.clear();
  // Brews and Interim got their lists in the first walk and Main takes none, so the cleared call
  // log has to stay empty.
  ASSERT_EQ(0, secLoadUserCalcLists(c_, 7, "ann", apps_));
  EXPECT_TRUE(server().calls.empty());
}

TEST_F(SecAccess, NewPrincipalsGetEveryApplicationAndDatabaseAtNoAccess) {
  // A node already in the list shows that this load replaces the list instead of appending to it:
  // Stale is gone from the text below.
  secAppendAppNode(&apps_, secNewAppNode("Stale"));
  ASSERT_EQ(0, secLoadNewAppAccess(c_, 7, &apps_));
  ASSERT_EQ(0, secLoadNewDbAccess(c_, 7, apps_));
  // The maxima still come from the console user. A new principal starts with all=1 and no script
  // names, unlike the loaded ann with all=0.
  EXPECT_EQ("Retail 0x0/0x377 [Brews 0x0/0x137 all=1] [Interim 0x0/0x137 all=1]\n"
            "Demo 0x0/0x100 [Main 0x0/0x111 all=1]\n",
            describe(apps_));
  SecDbNode* one = nullptr;
  // Loads the databases of one application into a list of their own, without their calc lists: no
  // script names or stars appear below.
  ASSERT_EQ(0, secLoadUserAppDbAccess(c_, 7, "ann", "Retail", &one));
  // The holder on the stack only lends describe a head. Its name is empty, hence the leading space
  // in the expected line, and the database list is still freed by itself.
  SecAppNode holder{};
  holder.databases = one;
  EXPECT_EQ(" 0x0/0x0 [Brews 0x117/0x137 all=0] [Interim 0x137/0x137 all=0]\n", describe(&holder));
  secFreeDbList(one);
}

TEST_F(SecAccess, StoresSendOnlyWhatTheConsoleUserAdministers) {
  loadAnn();
  ASSERT_EQ(0, secStoreUserAppAccess(c_, 7, "ann", apps_));
  // Retail's maximum 0x0377 contains 0x0200 and Demo's 0x0100 does not, so one of the two nodes
  // goes out.
  ASSERT_EQ(1u, server().sentApps.size()) << "Demo needs the console user's 0x0200";
  EXPECT_STREQ("Retail", server().sentApps[0].application);
  EXPECT_STREQ("ann", server().sentApps[0].user);
  EXPECT_EQ(0x0100, server().sentApps[0].access);
  // The node holds the maximum 0x0377, but the record sent carries 0: the maximum is for the
  // editor and is not stored.
  EXPECT_EQ(0, server().sentApps[0].maxAccess);

  ASSERT_EQ(0, secStoreUserDbAccess(c_, 7, "ann", apps_));
  Strings sent;
  for (const QORDBACCESS& r : server().sentDbs)
    sent.push_back(std::string(r.application) + "/" + r.database + " " + hex(r.access) + " '" + r.filter + "'");
  EXPECT_EQ(Strings({"Retail/Brews 0x117 ''", "Retail/Interim 0x137 ''"}), sent)
      << "Demo/Main needs the console user's 0x0020";

  // Interim (0x0137) holds 0x0004 but gets no list; Brews's goes out.
  ASSERT_EQ(0, secStoreUserCalcLists(c_, 7, "ann", apps_));
  // The text reads application/database, the all flag, then the names. Interim was given a list by
  // the load, yet its 0x0020 puts it at a level that takes none when stored.
  EXPECT_EQ(Strings{"Retail/Brews 0: CalcAll Rollup"}, server().sentCalcLists);
}

TEST_F(SecAccess, EmptyListsAndHeldBackEntries) {
  // A row runs one store and then looks at what reached the server. The store must return 0 for
  // the row to pass.
  struct Row {
    const char* what;
    std::function<int(const SecClient&)> store;
    std::function<void()> check;
  } rows[] = {
      {"an empty membership sends count 0 and no array",
       [](const SecClient& c) { return secStoreMembership(c, 7, "ann", nullptr); },
       [] {
         // The call still goes out once with nothing in it, unlike the next row, where no call is
         // made.
         EXPECT_EQ(1, server().setGroupCalls);
         EXPECT_TRUE(server().sentGroups.empty());
       }},
      {"no application the console user administers: nothing is sent",
       [](const SecClient& c) {
         SecAppNode app{};
         strcpy(app.name, "Demo");
         // The access is full on purpose: the maximum below it is what holds the entry back.
         app.access = SEC_APP_FULL;
         app.maxAccess = SEC_APP_BY_DATABASE;
         return secStoreUserAppAccess(c, 7, "ann", &app);
       },
       [] { EXPECT_EQ(0, server().setAppCalls); }},
      {"no databases: count 0 and no array",
       [](const SecClient& c) { return secStoreUserDbAccess(c, 7, "ann", nullptr); },
       [] {
         EXPECT_EQ(1, server().setDbCalls);
         EXPECT_TRUE(server().sentDbs.empty());
       }},
      {"one application's databases go out only where the console user holds 0x0020",
       [](const SecClient& c) {
         SecDbNode dbs[2] = {};
         strcpy(dbs[0].name, "Brews");
         dbs[0].maxAccess = 0x0137;
         // Brews is sent for its maximum 0x0137 although its access 0x0111 lacks 0x0020. Interim
         // is the reverse: access 0x0137 has the bit, maximum 0x0117 does not, and it stays
         // behind.
         dbs[0].access = 0x0111;
         dbs[0].next = &dbs[1];
         strcpy(dbs[1].name, "Interim");
         dbs[1].maxAccess = 0x0117;
         dbs[1].access = 0x0137;
         return secStoreAppDbAccess(c, 7, "ann", "Retail", nullptr, dbs);
       },
       [] {
         ASSERT_EQ(1u, server().sentDbs.size());
         EXPECT_STREQ("Brews", server().sentDbs[0].database);
         EXPECT_STREQ("Retail", server().sentDbs[0].application);
       }},
      {"an empty calc list sends count 0 and no array",
       [](const SecClient& c) { return secStoreCalcList(c, 7, "ann", "Retail", "Brews", 1, nullptr); },
       [] { EXPECT_EQ(Strings{"Retail/Brews 1:"}, server().sentCalcLists); }},
      {"a member name too long for its slot is refused, not cut",
       [](const SecClient& c) {
         SecNameNode node{const_cast<char*>("A-name-of-thirty-one-characters"), nullptr};
         // The refusal is status 1, found before any call to the server. It is turned into 0 here
         // to fit the check shared by the rows.
         return secStoreMembership(c, 7, "ann", &node) == 1 ? 0 : -1;
       },
       [] { EXPECT_EQ(0, server().setGroupCalls); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The whole server state is copied and put back after the row, so the counters start from zero
    // again and a check can expect exactly 1 or 0 calls.
    secfake::Server keep = server();
    EXPECT_EQ(0, row.store(c_));
    row.check();
    server() = keep;
  }
}

TEST_F(SecAccess, RefusalsLeaveTheListsAsTheyWere) {
  struct Row {
    const char* what;
    const char* failCall;
    int failPass;  // calls let through first
    // Both lists are passed by address, so one signature serves loads that replace a list and
    // loads that fill nodes already there.
    std::function<int(const SecClient&, SecAppNode**, SecNameNode**)> load;
  } rows[] = {
      {"principal's applications", "QorGetApplicationAccess", 0,
       [](const SecClient& c, SecAppNode** a, SecNameNode**) { return secLoadUserAppAccess(c, 7, "ann", a); }},
      {"principal's databases", "QorGetDatabaseAccess", 0,
       [](const SecClient& c, SecAppNode** a, SecNameNode**) { return secLoadUserDbAccess(c, 7, "ann", *a); }},
      {"server's applications", "QorListApplications", 0,
       [](const SecClient& c, SecAppNode** a, SecNameNode**) { return secLoadNewAppAccess(c, 7, a); }},
      {"server's databases", "QorListDatabases", 0,
       [](const SecClient& c, SecAppNode** a, SecNameNode**) { return secLoadNewDbAccess(c, 7, *a); }},
      {"a calc list part way through the walk", "QorGetCalcList", 1,
       [](const SecClient& c, SecAppNode** a, SecNameNode**) { return secLoadUserCalcLists(c, 7, "ann", *a); }},
      {"membership", "QorGetGroupList", 0,
       [](const SecClient& c, SecAppNode**, SecNameNode** n) { return secLoadMembership(c, 7, "ann", n); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The lists are built anew for the row, while failCall is still empty, so these two loads
    // succeed.
    secFreeAppList(apps_);
    apps_ = nullptr;
    ASSERT_EQ(0, secLoadUserAppAccess(c_, 7, "ann", &apps_));
    ASSERT_EQ(0, secLoadUserDbAccess(c_, 7, "ann", apps_));
    // Demo's list is there already: the walk leaves it alone.
    secAppendCalcNode(&apps_->next->databases->calcs, secNewCalcNode("Kept"));
    secFreeNameList(names_);
    names_ = secNewNameNode("Former");
    const std::string before = describe(apps_);
    server().failCall = row.failCall;
    // With 1, the calc-list row lets Brews's list through and refuses Interim's. The text must
    // still match, so the list already fetched for Brews may not stay either.
    server().failPass = row.failPass;
    EXPECT_EQ(secfake::kRefused, row.load(c_, &apps_, &names_));
    EXPECT_EQ(before, describe(apps_));
    EXPECT_STREQ("Former", names_->name);
    // Without this the loads that set up the next row could be refused.
    server().failCall.clear();
  }
}

TEST_F(SecAccess, TheSecondPassFailsAfterTheFirstSucceeded) {
  // The console user's own records are refused: nothing of the first pass stays.
  struct Refuse {
    // Has the signature of the client's entry, so it can take its place in the function table.
    static QORSTS QORAPI App(QORHCTX x, const char* user, const char* app, uint16_t* n, QORAPPACCESS** l) {
      // Only the second pass asks for the console user, so ann's request goes on to the fake and
      // succeeds. A null user is compared as an empty name.
      if (std::string(user ? user : "") == server().consoleUser) return secfake::kRefused;
      return secfake::GetApplicationAccess(x, user, app, n, l);
    }
  };
  c_.QorGetApplicationAccess = Refuse::App;
  EXPECT_EQ(secfake::kRefused, secLoadUserAppAccess(c_, 7, "ann", &apps_));
  EXPECT_EQ(nullptr, apps_);
  server().connected = false;
  // The fresh client also drops the replaced function, so the status below comes from the missing
  // connection and not from Refuse.
  c_ = secfake::client();
  EXPECT_EQ(1, secLoadUserAppAccess(c_, 7, "ann", &apps_)) << "no console connection";
  EXPECT_EQ(1, secLoadNewDbAccess(c_, 7, apps_));
  EXPECT_EQ(nullptr, apps_);
}

TEST_F(SecAccess, StoreRefusalsReturnTheServersStatus) {
  loadAnn();
  // The text includes the stars, so a refused store must also leave calcListChanged set.
  const std::string before = describe(apps_);
  for (const char* call : {"QorSetApplicationAccess", "QorSetDatabaseAccess", "QorSetCalcList"}) {
    server().failCall = call;
    // Picks the store that makes the failing call. The calls before it in the loop are refused
    // independently, since failCall is replaced in each turn.
    int st = std::string(call) == "QorSetApplicationAccess" ? secStoreUserAppAccess(c_, 7, "ann", apps_)
             : std::string(call) == "QorSetDatabaseAccess"  ? secStoreUserDbAccess(c_, 7, "ann", apps_)
                                                             : secStoreUserCalcLists(c_, 7, "ann", apps_);
    EXPECT_EQ(secfake::kRefused, st) << call;
  }
  EXPECT_EQ(before, describe(apps_));
}

TEST_F(SecAccess, NamesThatFillTheirReplyFieldsAreCutAtTheFieldAndTerminated) {
  secfake::Server& s = server();
  s.apps = {"NineChars"};  // 9 bytes: the reply's field holds no terminator
  s.dbs = {{"NineChars", "Brews"}};
  s.appGrant["ann"] = {{"NineChars", 0x0100}};
  s.filter["ann"][{"NineChars", "Brews"}] = "A-filter-name-of-31-characters!";
  ASSERT_EQ(0, secLoadUserAppAccess(c_, 7, "ann", &apps_));
  ASSERT_EQ(0, secLoadUserDbAccess(c_, 7, "ann", apps_));
  ASSERT_NE(nullptr, apps_);
  // The node's name keeps 8 characters and a terminator out of the 9 bytes.
  EXPECT_STREQ("NineChar", apps_->name);
  // The name is cut in both replies, so the database still has to find its application under the
  // shortened name.
  ASSERT_NE(nullptr, apps_->databases) << "the database was matched to its application";
  EXPECT_STREQ("A-filter-name-of-31-characters", apps_->databases->filter);
  s.groups["ann"] = {"A-group-name-of-31-characters!!"};
  ASSERT_EQ(0, secLoadMembership(c_, 7, "ann", &names_));
  // 31 characters went in and 30 come out: the last exclamation mark gives way to the terminator.
  EXPECT_STREQ("A-group-name-of-31-characters!", names_->name);
}

}  // namespace
