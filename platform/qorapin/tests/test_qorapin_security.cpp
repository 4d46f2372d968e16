// Users, groups and access through the real DLL over a seeded store: effective access of
// group members enforced by the calls, the user and group calls with their refusals, and
// changes seen by another client of the same store.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "qorapin.h"
#include "test_qorapin_support.h"

namespace {

using qortest::messages;

// admin: supervisor; uadm: administers users (0x1000); ann, bob: plain users; carl reads
// through group readers; eve designs Retail through group designers; fred creates
// applications through group creators; gus is a supervisor through group sups; dora is
// inactive.
const char kGroups[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user uadm 0x1000 uadm-pw
user ann 0 ann-pw
user bob 0 bob-pw
user carl 0 carl-pw
user eve 0 eve-pw
user fred 0 fred-pw
user gus 0 gus-pw
user dora 0 dora-pw inactive
group readers 0 carl
group designers 0 eve
group creators 0x0400 fred
group sups 0xFFFF gus
group team 0
app Retail
db Retail Brews
db Retail Interim
app Demo
db Demo Main
appaccess designers Retail 0x0377
dbaccess readers Retail Brews 0x0111
filter Retail Brews onlyEast
dbaccess bob Retail Interim 0x0111
object Retail Brews 1 Brews outline of Brews
object Retail Brews 2 CalcAll CALC ALL;
object Demo Main 1 Main outline of Main
)";

// Each test gets a store of its own, so what one test renames or deletes does not reach the next.
// The order of the two members matters: the store is made before the library, and as members go in
// reverse, the library is gone before the store is.
class SecurityTest : public ::testing::Test {
 protected:
  qortest::Store store{kGroups};
  qortest::Library lib;

  // The password follows from the name as in the seed text: "carl" gives "carl-pw", and admin
  // alone has another. A failed log-in is reported with EXPECT, as a function that returns a value
  // cannot use ASSERT; the caller then gets the handle as the call left it, 0 at the start. The
  // caller logs out, not this helper.
  QORHCTX login(const char *user) {
    QORHCTX ctx = 0;
    std::string password = std::string(user) + "-pw";
    if (strcmp(user, "admin") == 0) password = "sup3r-secret";
    EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", user, password.c_str(), nullptr, &ctx)) << user;
    return ctx;
  }
  // One call answers both ways round: for a user it lists the groups, for a group the members, so
  // "carl" gives {"readers"} and "readers" gives {"carl"}. The names are copied into strings
  // before the block is given back, so the result outlives it.
  std::vector<std::string> groupList(QORHCTX ctx, const char *name) {
    uint16_t count = 0;
    QORGROUPNAME *names = nullptr;
    std::vector<std::string> out;
    EXPECT_EQ(0, QorGetGroupList(ctx, name, &count, &names)) << name;
    for (uint16_t i = 0; i < count; ++i) out.push_back(names[i].name);
    QorFree(lib.inst, names);
    return out;
  }
  // The list given replaces the old one whole, it does not add to it: to let bob into readers
  // beside carl, both must be named. As in groupList, name may be a user (names are then groups)
  // or a group (names are then users).
  QORSTS setGroups(QORHCTX ctx, const char *name, std::vector<const char *> names) {
    std::vector<QORGROUPNAME> list(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      memset(list[i].name, 0, sizeof list[i].name);
      // At most one byte less than the field is copied over zeros, so the name stays terminated
      // and a longer one is cut.
      strncpy(list[i].name, names[i], sizeof list[i].name - 1);
    }
    // An empty list goes in as count 0 with a null pointer, and this is how the tests empty a
    // group.
    return QorSetGroupList(ctx, name, (uint16_t)list.size(), list.empty() ? nullptr : list.data());
  }
  // Returns a copy of the user part, taken before the block is freed. When the call fails, ext
  // stays null and the record comes back all zero, so a caller that expects 0 in a field relies on
  // the EXPECT here to show the failure.
  QORUSERINFO record(QORHCTX ctx, const char *name) {
    QOREXTUSERINFO *ext = nullptr;
    QORUSERINFO rec = {};
    EXPECT_EQ(0, QorGetExtUser(ctx, name, &ext)) << name;
    if (ext) rec = ext->user;
    QorFree(lib.inst, ext);
    return rec;
  }
  // Looks at the last message only, so the caller must clear messages() just before the call under
  // test. Otherwise a message left by an earlier refusal would answer for a call that said
  // nothing.
  bool refusedAloud() const { return !messages().empty() && messages().back().level >= 4; }
};

// Each row logs in as its own user and makes one call, so the status shows the rights that user's
// groups bring. All the groups used here take effect without a grant to the user: eve's own word
// is 0, and 0x0377 on Retail reaches her through designers.
TEST_F(SecurityTest, GroupGrantsAreEnforcedAtEveryLevel) {
  std::string local = store.root + "put.tmp";
  // The file has to exist before the loop, as the 'p' rows send it to the server.
  qortest::writeText(local, "changed");
  std::string out = store.root + "get.tmp";
  struct Row {
    const char *what, *user;
    char call;  // g get object, p put object, d create database, a create application, l read server log
    const char *app, *db;
    QORSTS expected;
  } rows[] = {
      {"database read through a group", "carl", 'g', "Retail", "Brews", 0},
      {"the group grants no other database", "carl", 'g', "Retail", "Interim", QOR_STS_ACCESS},
      {"the group grants reading only", "carl", 'p', "Retail", "Brews", QOR_STS_ACCESS},
      {"no group, no access", "ann", 'g', "Retail", "Brews", QOR_STS_ACCESS},
      {"application rights through a group", "eve", 'p', "Retail", "Brews", 0},
      {"application design through a group", "eve", 'd', "Retail", "Extra", 0},
      {"the group grants no other application", "eve", 'g', "Demo", "Main", QOR_STS_ACCESS},
      {"server right 0x0400 through a group", "fred", 'a', "FredApp", "", 0},
      {"no server right", "carl", 'a', "CarlApp", "", QOR_STS_ACCESS},
      {"supervisor through a group: any database", "gus", 'p', "Demo", "Main", 0},
      {"supervisor through a group: server log", "gus", 'l', "", "", 0},
      {"administrator of users is no supervisor", "uadm", 'l', "", "", QOR_STS_ACCESS},
  };
  for (const Row &r : rows) {
    QORHCTX ctx = login(r.user);
    // Cleared after the log-in, so that only what the call itself says counts for refusedAloud.
    messages().clear();
    // A row with a letter the switch does not know keeps -1, so one that expects success cannot
    // pass without a call.
    QORSTS st = -1;
    switch (r.call) {
      // The database name serves as the object name too, as the seed names each outline object
      // after its database. Interim has no such object, yet carl's row expects QOR_STS_ACCESS:
      // rights are judged before the object is looked for.
      case 'g': st = QorGetObject(ctx, 1, r.app, r.db, r.db, out.c_str(), 0); break;
      case 'p': st = QorPutObject(ctx, 1, r.app, r.db, r.db, local.c_str(), 0); break;
      case 'd': st = QorCreateDatabase(ctx, r.app, r.db, 0); break;
      case 'a': st = QorCreateApplication(ctx, r.app); break;
      case 'l': st = QorGetLogFile(ctx, nullptr, 0, out.c_str()); break;
    }
    EXPECT_EQ(r.expected, st) << r.what;
    EXPECT_TRUE(r.expected == 0 || refusedAloud()) << r.what;
    QorLogout(ctx);
  }
}

// The access word given at log-in joins the user's own word with those of the groups: gus holds 0
// himself and gets 0xFFFF from sups, fred gets 0x0400 from creators. Dora's password is right, so
// her refusal comes from being inactive alone.
TEST_F(SecurityTest, LogInReportsTheEffectiveServerAccess) {
  struct Row {
    const char *user;
    QORSTS expected;
    uint16_t access;
  } rows[] = {
      {"gus", 0, 0xFFFF}, {"fred", 0, 0x0400}, {"uadm", 0, 0x1000}, {"carl", 0, 0}, {"dora", QOR_STS_INACTIVE, 0},
  };
  for (const Row &r : rows) {
    QORHCTX ctx = 0;
    // Starts at a value no row expects, so a log-in that leaves the word untouched fails even for
    // carl, whose expected access is 0.
    uint16_t access = 0x1234;
    std::string password = std::string(r.user) + "-pw";
    messages().clear();
    EXPECT_EQ(r.expected, QorLogin(lib.inst, "ALPHA", r.user, password.c_str(), &access, &ctx)) << r.user;
    if (r.expected == 0) {
      EXPECT_EQ(r.access, access) << r.user;
      QORUSERINFO *info = nullptr;
      // QorGetUser gives the effective word here, while QorListUsers gives the user's own: for gus
      // that is 0xFFFF here against 0 in the list.
      ASSERT_EQ(0, QorGetUser(ctx, r.user, &info)) << r.user;
      EXPECT_EQ(r.access, info->access) << "the console's connection takes this word: " << r.user;
      QorFree(lib.inst, info);
      QorLogout(ctx);
    } else {
      EXPECT_TRUE(refusedAloud()) << r.user;
    }
  }
  // Checked after the last QorFree, so a block from QorGetUser that was not given back would show
  // here.
  EXPECT_EQ(0, qortest::liveBlocks());
}

// The rows run in order on one store and build on each other. "newu" must exist before "NEWU" is
// refused, "crew" before ann is renamed onto it, and sups must be emptied before admin is the last
// supervisor, as gus counts as one until then. A new row has to be placed with this in mind.
TEST_F(SecurityTest, UserAndGroupCallsCheckRightsNamesAndExistence) {
  // The three sessions stay open through the whole table, as the rows hold pointers to these
  // handles. Ann's session thus also has to outlive the change of her name to "Ann", since she
  // sets her password after it.
  QORHCTX admin = login("admin"), uadm = login("uadm"), ann = login("ann");
  struct Row {
    const char *what;
    QORHCTX *ctx;
    char call;  // u create user, g create group, d delete, r rename, p password, m membership (b: comma list)
    const char *a, *b;
    QORSTS expected;
  } rows[] = {
      {"administrator creates a user", &uadm, 'u', "newu", "new-pw", 0},
      {"plain user may not create", &ann, 'u', "annsown", "x-pw", QOR_STS_ACCESS},
      {"duplicate regardless of case", &uadm, 'u', "NEWU", "new-pw", QOR_STS_EXISTS},
      {"users and groups share names", &uadm, 'g', "newu", nullptr, QOR_STS_EXISTS},
      {"group named like a group", &uadm, 'g', "TEAM", nullptr, QOR_STS_EXISTS},
      {"forbidden character", &uadm, 'u', "bad:name", "pw", QOR_STS_NAME},
      {"31 characters", &uadm, 'u', "A123456789012345678901234567890", "pw", QOR_STS_NAME},
      {"empty name", &uadm, 'g', "", nullptr, QOR_STS_NAME},
      {"leading blank", &uadm, 'g', " lead", nullptr, QOR_STS_NAME},
      {"empty password", &uadm, 'u', "okname", "", QOR_STS_NAME},
      {"administrator creates a group", &uadm, 'g', "crew", nullptr, 0},
      {"delete a missing name", &uadm, 'd', "ghost", nullptr, QOR_STS_NO_USER},
      {"only a supervisor deletes a supervisor", &uadm, 'd', "admin", nullptr, QOR_STS_ACCESS},
      {"only a supervisor renames a supervisor", &uadm, 'r', "admin", "boss", QOR_STS_ACCESS},
      {"plain user may not rename", &ann, 'r', "bob", "bobby", QOR_STS_ACCESS},
      {"rename onto another name", &uadm, 'r', "ann", "BOB", QOR_STS_EXISTS},
      {"rename onto a group's name", &uadm, 'r', "ann", "crew", QOR_STS_EXISTS},
      {"rename with a bad name", &uadm, 'r', "ann", "a|b", QOR_STS_NAME},
      {"rename a missing name", &uadm, 'r', "ghost", "ghost2", QOR_STS_NO_USER},
      {"change of letter case only", &uadm, 'r', "ann", "Ann", 0},
      {"a user holding a grant the administrator lacks", &uadm, 'r', "bob", "Bob", QOR_STS_ACCESS},
      {"their password neither", &uadm, 'p', "bob", "x-pw", QOR_STS_ACCESS},
      {"own password", &ann, 'p', "ann", "ann-new", 0},
      {"another user's password", &ann, 'p', "bob", "x-pw", QOR_STS_ACCESS},
      {"a supervisor's password", &uadm, 'p', "admin", "x-pw", QOR_STS_ACCESS},
      {"password of a supervisor through a group", &uadm, 'p', "gus", "x-pw", QOR_STS_ACCESS},
      {"delete a supervisor through a group", &uadm, 'd', "gus", nullptr, QOR_STS_ACCESS},
      {"a group has no password", &uadm, 'p', "team", "x-pw", QOR_STS_ARGUMENT},
      {"empty password on change", &ann, 'p', "ann", "", QOR_STS_NAME},
      {"join a group", &uadm, 'm', "bob", "team", 0},
      {"join a missing group", &uadm, 'm', "bob", "team,ghost", QOR_STS_NO_USER},
      {"a user is no group", &uadm, 'm', "bob", "carl", QOR_STS_NO_USER},
      {"a group is no member", &uadm, 'm', "team", "crew", QOR_STS_NO_USER},
      {"a group with rights the caller lacks", &uadm, 'm', "bob", "team,creators", QOR_STS_ACCESS},
      {"the supervisors' group", &uadm, 'm', "sups", "gus,bob", QOR_STS_ACCESS},
      {"plain user may not join", &ann, 'm', "ann", "team", QOR_STS_ACCESS},
      {"members named twice count once", &uadm, 'm', "team", "carl,CARL,bob", 0},
      {"supervisor empties the supervisors' group", &admin, 'm', "sups", "", 0},
      {"the last supervisor stays", &admin, 'd', "admin", nullptr, QOR_STS_LAST_SUPERVISOR},
      {"a deleted group leaves its members", &admin, 'd', "team", nullptr, 0},
  };
  for (const Row &r : rows) {
    messages().clear();
    QORSTS st = -1;
    std::vector<std::string> parts;
    std::vector<const char *> names;
    switch (r.call) {
      case 'u': st = QorCreateUser(*r.ctx, r.a, r.b); break;
      case 'g': st = QorCreateGroup(*r.ctx, r.a); break;
      case 'd': st = QorDeleteUser(*r.ctx, r.a); break;
      case 'r': st = QorRenameUser(*r.ctx, r.a, r.b); break;
      case 'p': st = QorSetPassword(*r.ctx, r.a, r.b); break;
      case 'm':
        // Cuts the list at its commas. For "team,ghost", ten characters long, the first turn takes
        // "team" and moves to 5, the second finds no comma, takes "ghost" and sets the position to
        // 11, which ends the loop. An empty text gives no names at all, not one empty name.
        for (size_t at = 0; r.b[0] && at <= strlen(r.b);) {
          size_t comma = std::string(r.b).find(',', at);
          parts.push_back(std::string(r.b).substr(at, comma == std::string::npos ? std::string::npos : comma - at));
          at = comma == std::string::npos ? strlen(r.b) + 1 : comma + 1;
        }
        // The pointers are taken only when parts is complete. Taken in the loop above, they could
        // dangle, as a vector that grows moves its strings to another place.
        for (const std::string &p : parts) names.push_back(p.c_str());
        st = setGroups(*r.ctx, r.a, names);
        break;
    }
    EXPECT_EQ(r.expected, st) << r.what;
    // A refusal has to leave a message of level 4 or higher as well as a status. Messages that
    // come with a success are not judged.
    EXPECT_TRUE(r.expected == 0 || refusedAloud()) << r.what;
  }
  // Bob was put into team twice, by his own list and by the list of members, so an empty list
  // shows that deleting a group clears it from both sides.
  EXPECT_EQ(std::vector<std::string>(), groupList(admin, "bob")) << "team is gone";
  // Carl was in team too and keeps readers: deleting one group leaves the other memberships as
  // they were.
  EXPECT_EQ(std::vector<std::string>({"readers"}), groupList(admin, "carl"));
  QORHCTX ctx = 0;
  EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", "newu", "new-pw", nullptr, &ctx));
  // The stored name is "Ann" by now and the log-in with "ann" still works, as names are matched
  // regardless of letter case.
  EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", "ann", "ann-new", nullptr, &ctx));
  EXPECT_EQ(QOR_STS_LOGIN, QorLogin(lib.inst, "ALPHA", "ann", "ann-pw", nullptr, &ctx));
  EXPECT_EQ(QOR_STS_LOGIN, QorLogin(lib.inst, "ALPHA", "crew", "x", nullptr, &ctx)) << "a group cannot log in";
  // The passwords set through the calls must not stand in the users' file as plain text. One came
  // in by QorSetPassword and the other by QorCreateUser, so both ways of storing are looked at.
  std::string users = qortest::readText(store.store + "ALPHA\\users.txt");
  EXPECT_EQ(std::string::npos, users.find("ann-new"));
  EXPECT_EQ(std::string::npos, users.find("new-pw"));
}

// QorSetUser stores a whole record, so the table checks what a caller may change in it. The rows
// run in order: uadm gives bob 0x1000, which it holds, but 0x1400 is refused for the 0x0400 in it.
// Taking 0x0400 away from creators is allowed, as lowering grants nothing.
TEST_F(SecurityTest, StoringRecordsNeverGrantsMoreThanTheCallerHolds) {
  QORHCTX admin = login("admin"), uadm = login("uadm"), ann = login("ann");
  struct Row {
    const char *what;
    QORHCTX *ctx;
    const char *name;
    uint16_t kind, access;
    uint8_t inactive;
    QORSTS expected;
  } rows[] = {
      {"own record unchanged", &ann, "ann", 1, 0, 0, 0},
      {"own access raised", &ann, "ann", 1, 0x1000, 0, QOR_STS_ACCESS},
      {"another's record", &ann, "bob", 1, 0, 0, QOR_STS_ACCESS},
      {"administrator grants a right it holds", &uadm, "bob", 1, 0x1000, 0, 0},
      {"administrator grants a right it lacks", &uadm, "bob", 1, 0x1400, 0, QOR_STS_ACCESS},
      {"administrator makes a supervisor", &uadm, "bob", 1, 0xFFFF, 0, QOR_STS_ACCESS},
      {"administrator sets a supervisor inactive", &uadm, "admin", 1, 0xFFFF, 1, QOR_STS_ACCESS},
      {"administrator lowers a right it lacks", &uadm, "creators", 2, 0, 0, 0},
      {"kind must match", &uadm, "team", 1, 0, 0, QOR_STS_ARGUMENT},
      {"missing name", &uadm, "ghost", 1, 0, 0, QOR_STS_NO_USER},
      {"supervisor activates", &admin, "dora", 1, 0, 0, 0},
      {"supervisor grants everything", &admin, "bob", 1, 0xFFFF, 0, 0},
      {"supervisor takes it back", &admin, "bob", 1, 0, 0, 0},
      {"the last active supervisor stays active", &admin, "admin", 1, 0xFFFF, 1, 0},
  };
  // gus, a supervisor through sups, keeps admin from being the last until sups is emptied.
  for (const Row &r : rows) {
    messages().clear();
    // Fields the row does not name go in as zero, the password flag among them. The row for ann's
    // own record passes because zero is what she has there already.
    QORUSERINFO rec = {};
    strncpy(rec.name, r.name, sizeof rec.name - 1);
    rec.kind = r.kind;
    rec.access = r.access;
    rec.inactive = r.inactive;
    EXPECT_EQ(r.expected, QorSetUser(*r.ctx, &rec)) << r.what;
    EXPECT_TRUE(r.expected == 0 || refusedAloud()) << r.what;
  }
  // Made inactive, admin's own session has ended: gus, the other supervisor, undoes it.
  QOREXTUSERINFO *ext = nullptr;
  // The last row set admin inactive, and the handle opened before it is refused from then on. The
  // status is QOR_STS_CONTEXT and not QOR_STS_ACCESS: the session itself is over.
  EXPECT_EQ(QOR_STS_CONTEXT, QorGetExtUser(admin, "admin", &ext)) << "the session of an inactive user";
  QORHCTX gus = login("gus");
  EXPECT_EQ(1, record(gus, "admin").inactive);
  // This record is kept and changed step by step below, so that each later call alters one thing
  // against admin's stored state.
  QORUSERINFO rec = record(gus, "admin");
  rec.inactive = 0;
  EXPECT_EQ(0, QorSetUser(gus, &rec));
  EXPECT_EQ(QOR_STS_CONTEXT, QorSetUser(admin, &rec)) << "the ended session stays ended";
  // Being active again does not bring the old handle back, so admin needs a new log-in before the
  // calls that follow.
  admin = login("admin");
  // With sups empty gus is no supervisor any more and admin is the only one left. Without this
  // step the two refusals below would not come, as the last row of the table shows.
  ASSERT_EQ(0, setGroups(admin, "sups", {}));
  rec.access = 0x1000;
  EXPECT_EQ(QOR_STS_LAST_SUPERVISOR, QorSetUser(admin, &rec));
  // The full access is put back first, so the second refusal is for going inactive alone and not
  // for the lowered word.
  rec.access = 0xFFFF;
  rec.inactive = 1;
  EXPECT_EQ(QOR_STS_LAST_SUPERVISOR, QorSetUser(admin, &rec));
  QORHCTX ctx = 0;
  EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", "dora", "dora-pw", nullptr, &ctx)) << "activated";
  EXPECT_EQ(0, record(admin, "bob").access) << "taken back";
  rec = record(admin, "bob");
  // Uadm may store this record although bob holds a grant on Interim that uadm lacks. A password
  // or a new name for bob is refused to uadm for that grant, so the password is set by admin.
  rec.passwordFlag = 1;
  ASSERT_EQ(0, QorSetUser(uadm, &rec));
  ASSERT_EQ(0, QorSetPassword(admin, "bob", "bob-new"));
  EXPECT_EQ(0, record(admin, "bob").passwordFlag) << "a password change clears the flag";
  // Several sessions are still open here, so an open session does not count as a live block; only
  // results that were not freed do.
  EXPECT_EQ(0, qortest::liveBlocks());
}

// The seed decides the counts: nine users and five groups, so fourteen principals. A user or group
// added to the seed text changes them. The lists of users carry a principal's own word, while the
// access records carry both the own and the effective one.
TEST_F(SecurityTest, RecordsAndListsCarryOwnAndEffectiveAccess) {
  QORHCTX admin = login("admin"), uadm = login("uadm"), ann = login("ann");
  uint16_t count = 0;
  QORUSERINFO *list = nullptr;
  ASSERT_EQ(0, QorListUsers(uadm, nullptr, nullptr, &count, &list));
  EXPECT_EQ(9, count);
  for (uint16_t i = 0; i < count; ++i) {
    EXPECT_EQ(1, list[i].kind) << list[i].name;
    // The flag must be set for dora and for nobody else, so both directions are checked in one
    // comparison.
    EXPECT_EQ(strcmp(list[i].name, "dora") == 0, list[i].inactive != 0) << list[i].name;
    if (strcmp(list[i].name, "gus") == 0) {
      EXPECT_EQ(0, list[i].access) << "own word, not the group's";
    }
  }
  // Each list is freed before the next call, as that call writes its result over the same pointer.
  QorFree(lib.inst, list);
  ASSERT_EQ(0, QorListGroups(uadm, nullptr, nullptr, &count, &list));
  EXPECT_EQ(5, count);
  for (uint16_t i = 0; i < count; ++i) EXPECT_EQ(2, list[i].kind) << list[i].name;
  QorFree(lib.inst, list);
  // With a database named, only the users who can reach it are listed. Bob is left out: his grant
  // is on Interim, not on Brews.
  ASSERT_EQ(0, QorListUsers(admin, "Retail", "Brews", &count, &list));
  EXPECT_EQ(4, count) << "admin and gus as supervisors, carl and eve through their groups";
  QorFree(lib.inst, list);
  QORDBNAME *dbNames = nullptr;
  ASSERT_EQ(0, QorListDatabases(admin, nullptr, &count, &dbNames)) << "no application: all of them";
  ASSERT_EQ(3, count);
  QorFree(lib.inst, dbNames);
  QORHCTX carl = login("carl");
  ASSERT_EQ(0, QorListDatabases(carl, nullptr, &count, &dbNames));
  ASSERT_EQ(1, count) << "only what the user may see";
  EXPECT_STREQ("Retail", dbNames[0].application);
  EXPECT_STREQ("Brews", dbNames[0].database);
  QorFree(lib.inst, dbNames);
  EXPECT_EQ(QOR_STS_ACCESS, QorListUsers(ann, nullptr, nullptr, &count, &list));
  EXPECT_EQ(QOR_STS_ACCESS, QorListGroups(ann, nullptr, nullptr, &count, &list));

  EXPECT_EQ(std::vector<std::string>({"carl"}), groupList(uadm, "readers"));
  // Ann is in no group, so the list is empty, but the call succeeds. Asking for carl's groups
  // instead is refused to her.
  EXPECT_EQ(std::vector<std::string>(), groupList(ann, "ann")) << "one's own groups";
  QORGROUPNAME *names = nullptr;
  EXPECT_EQ(QOR_STS_ACCESS, QorGetGroupList(ann, "carl", &count, &names));

  QORAPPACCESS *apps = nullptr;
  // In these records access is the principal's own word and maxAccess what the groups and the
  // server rights make of it. Eve has 0 and 0x0377, gus 0 and 0xFFFF, and designers has 0x0377 in
  // both, as the grant is the group's own.
  ASSERT_EQ(0, QorGetApplicationAccess(uadm, nullptr, "Retail", &count, &apps));
  EXPECT_EQ(14, count) << "every user and group";
  struct Expect {
    const char *name;
    uint16_t access, maxAccess;
  } expected[] = {{"admin", 0xFFFF, 0xFFFF}, {"eve", 0, 0x0377}, {"designers", 0x0377, 0x0377},
                  {"gus", 0, 0xFFFF},        {"carl", 0, 0}};
  for (const Expect &e : expected) {
    // The records are searched by name, so the test does not lean on their order. The flag makes a
    // missing name fail, where the loop alone would check nothing and pass.
    bool found = false;
    for (uint16_t i = 0; i < count; ++i) {
      if (strcmp(apps[i].user, e.name) != 0) continue;
      found = true;
      EXPECT_EQ(e.access, apps[i].access) << e.name;
      EXPECT_EQ(e.maxAccess, apps[i].maxAccess) << e.name;
    }
    EXPECT_TRUE(found) << e.name;
  }
  QorFree(lib.inst, apps);
  QORDBACCESS *dbs = nullptr;
  // With neither application nor database named, the call covers all databases but gives only
  // those where the user has something. No record is thus a success with count 0, not a refusal.
  ASSERT_EQ(0, QorGetDatabaseAccess(ann, "ann", nullptr, nullptr, &count, &dbs));
  EXPECT_EQ(0, count) << "one's own, only on databases one holds something in (ann holds nothing)";
  QorFree(lib.inst, dbs);
  ASSERT_EQ(0, QorGetDatabaseAccess(admin, "carl", "Retail", "Brews", &count, &dbs));
  ASSERT_EQ(1, count);
  // Carl's own word is 0 and he still gets a record, since readers gives him 0x0111 on Brews.
  EXPECT_EQ(0, dbs[0].access);
  EXPECT_EQ(0x0111, dbs[0].maxAccess) << "through readers";
  QorFree(lib.inst, dbs);
  EXPECT_EQ(QOR_STS_ACCESS, QorGetDatabaseAccess(ann, nullptr, "Retail", "Brews", &count, &dbs));
  QORHCTX eve = login("eve");
  // Eve has no grant on the database itself: designing Retail through designers is enough for its
  // databases. It does not reach beyond, as the next call on Demo shows.
  EXPECT_EQ(0, QorGetDatabaseAccess(eve, nullptr, "Retail", "Brews", &count, &dbs)) << "database rights";
  QorFree(lib.inst, dbs);
  EXPECT_EQ(QOR_STS_ACCESS, QorGetApplicationAccess(eve, nullptr, "Demo", &count, &apps));
  // An unknown principal and an unknown application have statuses of their own, so a caller can
  // tell which of the two names was wrong.
  EXPECT_EQ(QOR_STS_NO_USER, QorGetApplicationAccess(admin, "ghost", nullptr, &count, &apps));
  EXPECT_EQ(QOR_STS_NO_APP, QorGetApplicationAccess(admin, nullptr, "Nope", &count, &apps));
  // Database rights on one database let a user read everybody's application level there.
  QORDBACCESS grant = {};
  strcpy(grant.user, "ann");
  strcpy(grant.application, "Demo");
  strcpy(grant.database, "Main");
  grant.access = 0x0137;
  ASSERT_EQ(0, QorSetDatabaseAccess(admin, 1, &grant));
  // Ann logged in before the grant was stored and uses the same session here, so rights are looked
  // up at the call and not kept from the log-in. The grant opens Demo only: Retail stays refused.
  EXPECT_EQ(0, QorGetApplicationAccess(ann, nullptr, "Demo", &count, &apps));
  QorFree(lib.inst, apps);
  EXPECT_EQ(QOR_STS_ACCESS, QorGetApplicationAccess(ann, nullptr, "Retail", &count, &apps));
  EXPECT_EQ(0, qortest::liveBlocks());
}

// A call may carry several records, and one that is refused must undo the good ones beside it. Two
// rows put a valid record for carl first and a refused one after it; his stored access is read
// back at the end.
TEST_F(SecurityTest, AccessRecordsAreStoredAllOrNothing) {
  QORHCTX admin = login("admin"), eve = login("eve"), carl = login("carl");
  // The builders leave all other fields zero, and names too long for a field are cut with the last
  // byte kept as the end.
  auto app = [](const char *user, const char *application, uint16_t access) {
    QORAPPACCESS r = {};
    strncpy(r.user, user, sizeof r.user - 1);
    strncpy(r.application, application, sizeof r.application - 1);
    r.access = access;
    // No level used in these rows, and the rows that expect 0 pass with it: maxAccess is worked
    // out by the server, and what a caller puts there does not get a record refused.
    r.maxAccess = 0x7777;
    return r;
  };
  // The application is fixed to Retail, so rows for databases differ in user, database, level and
  // filter only.
  auto db = [](const char *user, const char *database, uint16_t access, const char *filter) {
    QORDBACCESS r = {};
    strncpy(r.user, user, sizeof r.user - 1);
    strcpy(r.application, "Retail");
    strncpy(r.database, database, sizeof r.database - 1);
    r.access = access;
    strncpy(r.filter, filter, sizeof r.filter - 1);
    return r;
  };
  struct Row {
    const char *what;
    QORHCTX *ctx;
    std::vector<QORAPPACCESS> apps;
    std::vector<QORDBACCESS> dbs;
    QORSTS expected;
  } rows[] = {
      {"designer through a group grants its application", &eve, {app("carl", "Retail", 0x0100)}, {}, 0},
      {"but not another application", &eve, {app("carl", "Retail", 0x0377), app("carl", "Demo", 0x0377)}, {}, QOR_STS_ACCESS},
      {"unknown level", &admin, {app("carl", "Demo", 0x0377), app("bob", "Demo", 0x0200)}, {}, QOR_STS_ARGUMENT},
      {"missing principal", &admin, {app("ghost", "Demo", 0x0377)}, {}, QOR_STS_NO_USER},
      {"missing application", &admin, {app("carl", "Nope", 0x0377)}, {}, QOR_STS_NO_APP},
      {"a supervisor's record is left alone", &admin, {app("admin", "Demo", 0xFFFF)}, {}, 0},
      {"reader may not grant", &carl, {}, {db("carl", "Brews", 0x0137, "")}, QOR_STS_ACCESS},
      {"database rights grant with a filter", &eve, {}, {db("bob", "Brews", 0x0113, "onlyEast")}, 0},
      {"unknown database level", &eve, {}, {db("bob", "Interim", 0x0112, "")}, QOR_STS_ARGUMENT},
      {"missing database", &eve, {}, {db("bob", "Nope", 0x0111, "")}, QOR_STS_NO_DB},
      {"bad filter name", &eve, {}, {db("bob", "Interim", 0x0111, "a|b")}, QOR_STS_NAME},
      {"a filter of another database", &eve, {}, {db("bob", "Interim", 0x0111, "onlyEast")}, QOR_STS_NO_FILTER},
      {"nothing to store", &carl, {}, {}, 0},
      {"a record that changes nothing needs no rights", &carl, {}, {db("carl", "Brews", 0, "")}, 0},
      {"one that changes needs them", &carl, {}, {db("carl", "Brews", 0, "x")}, QOR_STS_ACCESS},
  };
  for (const Row &r : rows) {
    messages().clear();
    // The filled list chooses the call. The row with both lists empty goes to
    // QorSetApplicationAccess with count 0 and a null pointer, which succeeds even for carl, who
    // may grant nothing.
    QORSTS st = r.dbs.empty() ? QorSetApplicationAccess(*r.ctx, (uint16_t)r.apps.size(), r.apps.empty() ? nullptr : r.apps.data())
                              : QorSetDatabaseAccess(*r.ctx, (uint16_t)r.dbs.size(), r.dbs.data());
    EXPECT_EQ(r.expected, st) << r.what;
    EXPECT_TRUE(r.expected == 0 || refusedAloud()) << r.what;
  }
  uint16_t count = 0;
  QORAPPACCESS *apps = nullptr;
  // Without an application named, carl gets a record for each of the two, also for Demo, where he
  // has nothing.
  ASSERT_EQ(0, QorGetApplicationAccess(admin, "carl", nullptr, &count, &apps));
  ASSERT_EQ(2, count);
  // Retail must keep the 0x0100 of the first row, not the 0x0377 that came with a refused record
  // for Demo. Demo must be 0, as the 0x0377 for carl there came in one call with bob's unknown
  // level 0x0200.
  for (uint16_t i = 0; i < count; ++i)
    EXPECT_EQ(strcmp(apps[i].application, "Retail") == 0 ? 0x0100 : 0, apps[i].access)
        << apps[i].application << ": refused calls stored nothing";
  QorFree(lib.inst, apps);
  QORDBACCESS *dbs = nullptr;
  ASSERT_EQ(0, QorGetDatabaseAccess(admin, "bob", "Retail", "Brews", &count, &dbs));
  ASSERT_EQ(1, count);
  // Eve's grant is stored with its filter. The same filter name is refused for Interim, as
  // onlyEast belongs to Brews.
  EXPECT_EQ(0x0113, dbs[0].access);
  EXPECT_STREQ("onlyEast", dbs[0].filter);
  QorFree(lib.inst, dbs);
  QORHCTX bob = login("bob");
  std::string local = store.root + "get.tmp";
  EXPECT_EQ(0, QorGetObject(bob, 1, "Retail", "Brews", "Brews", local.c_str(), 0)) << "the new grant holds";
  // Access 0 with an empty filter takes a grant away. Bob's session stays open meanwhile, and his
  // very next read is refused.
  QORDBACCESS none = db("bob", "Brews", 0, "");
  ASSERT_EQ(0, QorSetDatabaseAccess(eve, 1, &none));
  EXPECT_EQ(QOR_STS_ACCESS, QorGetObject(bob, 1, "Retail", "Brews", "Brews", local.c_str(), 0)) << "and is gone";
  EXPECT_EQ(0, qortest::liveBlocks());
}

// Administrators of users: none, one holding design of Retail, one holding design of both
// applications; groups carrying application grants, database grants or both.
const char kMembership[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user none 0x1000 none-pw
user part 0x1000 part-pw
user all 0x1000 all-pw
user joe 0 joe-pw
group gapp 0
group gdb 0
group gboth 0
app Retail
db Retail Brews
app Demo
db Demo Main
appaccess gapp Retail 0x0377
dbaccess gdb Demo Main 0x0111
appaccess gboth Retail 0x0377
dbaccess gboth Demo Main 0x0111
appaccess part Retail 0x0377
appaccess all Retail 0x0377
appaccess all Demo 0x0377
)";

// To put someone into a group, an administrator must hold all that the group grants. The
// administrator part designs Retail only: it may add to gapp, but not to gboth, which also carries
// a grant on Demo Main. For all, design of Demo covers that database grant without a grant on the
// database itself.
TEST(SecurityMembership, JoiningAGroupNeedsEveryGrantItCarries) {
  qortest::Store store(kMembership);
  qortest::Library lib;
  struct Row {
    const char *caller, *group;
    QORSTS expected;
  } rows[] = {
      {"none", "gapp", QOR_STS_ACCESS}, {"none", "gdb", QOR_STS_ACCESS}, {"none", "gboth", QOR_STS_ACCESS},
      {"part", "gapp", 0},              {"part", "gdb", QOR_STS_ACCESS}, {"part", "gboth", QOR_STS_ACCESS},
      {"all", "gapp", 0},               {"all", "gdb", 0},               {"all", "gboth", 0},
  };
  for (const Row &r : rows) {
    // Each row is tried on the caller and on joe, as the rule is the same whether an administrator
    // would raise itself or somebody else.
    for (const char *member : {r.caller, "joe"}) {
      QORHCTX ctx = 0;
      ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", r.caller, (std::string(r.caller) + "-pw").c_str(), nullptr, &ctx));
      QORGROUPNAME name = {};
      strncpy(name.name, r.group, sizeof name.name - 1);
      messages().clear();
      EXPECT_EQ(r.expected, QorSetGroupList(ctx, member, 1, &name)) << r.caller << " adds " << member << " to " << r.group;
      // Stricter than refusedAloud: the message must have level 4 exactly.
      EXPECT_TRUE(r.expected == 0 || (!messages().empty() && messages().back().level == 4));
      // Leaving again hands the rights back: the same rule.
      if (r.expected == 0) {
        // A count of 0 takes the member out of its groups. This also keeps the rows apart: a
        // membership left standing would go into the next row's change of the same user.
        EXPECT_EQ(0, QorSetGroupList(ctx, member, 0, nullptr));
      }
      QorLogout(ctx);
    }
  }
  // The refused administrator still cannot reach the application through the group.
  QORHCTX none = 0;
  // A new session, opened when all the refused calls are over, so the answers show what is stored
  // for this user.
  ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "none", "none-pw", nullptr, &none));
  EXPECT_EQ(QOR_STS_ACCESS, QorDeleteApplication(none, "Retail"));
  std::string local = store.root + "get.tmp";
  // This seed has no object Main in Demo, and the answer is still QOR_STS_ACCESS, as rights are
  // judged first.
  EXPECT_EQ(QOR_STS_ACCESS, QorGetObject(none, 1, "Demo", "Main", "Main", local.c_str(), 0));
}

// Another client of the same store sees membership, renames and deletions at its next call.
TEST_F(SecurityTest, ChangesAreSeenByAnotherClientOfTheStore) {
  // Carl and bob log in through this second library, while the changes are made through the
  // fixture's one. It is declared in the test, so it is gone before the fixture's store.
  qortest::Library other;
  QORHCTX carl = 0, bob = 0;
  ASSERT_EQ(0, QorLogin(other.inst, "ALPHA", "carl", "carl-pw", nullptr, &carl));
  ASSERT_EQ(0, QorLogin(other.inst, "ALPHA", "bob", "bob-pw", nullptr, &bob));
  QORHCTX uadm = login("uadm"), admin = login("admin");
  std::string local = store.root + "get.tmp";
  struct Row {
    const char *what;
    const char *group;
    std::vector<const char *> members;
    QORSTS carlReads, bobReads;
  } rows[] = {
      {"as seeded", nullptr, {}, 0, QOR_STS_ACCESS},
      {"bob joins readers", "readers", {"carl", "bob"}, 0, 0},
      {"carl leaves readers", "readers", {"bob"}, QOR_STS_ACCESS, 0},
      {"readers emptied", "readers", {}, QOR_STS_ACCESS, QOR_STS_ACCESS},
  };
  // The rows build on each other, as each one replaces the members of readers. Carl and bob keep
  // the sessions opened above, so a changed answer comes from the store and not from a new log-in.
  for (const Row &r : rows) {
    // The first row names no group: it checks the seeded state, against which the later rows are
    // read.
    if (r.group) {
      ASSERT_EQ(0, setGroups(admin, r.group, r.members)) << r.what;
    }
    EXPECT_EQ(r.carlReads, QorGetObject(carl, 1, "Retail", "Brews", "Brews", local.c_str(), 0)) << r.what;
    EXPECT_EQ(r.bobReads, QorGetObject(bob, 1, "Retail", "Brews", "Brews", local.c_str(), 0)) << r.what;
  }
  // A renamed group keeps its grants and members; a renamed user keeps a lock and session.
  ASSERT_EQ(0, setGroups(admin, "carl", {"readers", "designers"}));
  // The last row left readers empty, so carl had to be put back into groups before he could lock
  // the object. The lock is taken under the old name and looked up below under the new one.
  ASSERT_EQ(0, QorLockObject(carl, 1, "Retail", "Brews", "Brews"));
  // Uadm may rename this group although it carries a grant on Brews that uadm lacks; for a user
  // with such a grant, as bob with Interim, a rename is refused.
  ASSERT_EQ(0, QorRenameUser(uadm, "readers", "lookers"));
  ASSERT_EQ(0, QorRenameUser(admin, "carl", "karl"));
  // The vectors are compared in order: the renamed group keeps the place it had in the list given
  // for carl.
  EXPECT_EQ(std::vector<std::string>({"lookers", "designers"}), groupList(uadm, "karl"));
  QOROBJINFO *info = nullptr;
  ASSERT_EQ(0, QorGetObjectInfo(admin, 1, "Retail", "Brews", "Brews", &info));
  EXPECT_STREQ("karl", info->user);
  QorFree(lib.inst, info);
  EXPECT_EQ(0, QorGetObject(carl, 1, "Retail", "Brews", "Brews", local.c_str(), 0)) << "the session follows";
  // Bob is put into the group just before he is deleted, so that the last check has a membership
  // to find gone.
  ASSERT_EQ(0, setGroups(admin, "bob", {"lookers"}));
  ASSERT_EQ(0, QorDeleteUser(admin, "bob"));
  // QOR_STS_CONTEXT and not QOR_STS_ACCESS: the session goes with the user, it does not merely
  // lose its rights.
  EXPECT_EQ(QOR_STS_CONTEXT, QorGetObject(bob, 1, "Retail", "Brews", "Brews", local.c_str(), 0)) << "deleted";
  EXPECT_EQ(std::vector<std::string>({"karl"}), groupList(uadm, "lookers")) << "a deleted user leaves its groups";
}

// A store seeded without any supervisor is still administered by its administrators.
TEST(SecuritySeed, AServerWithoutSupervisorCanStillBeAdministered) {
  // Boss holds only 0x1000, so this server has no supervisor at all. The rule that keeps the last
  // supervisor must not stand in the way where there was none to begin with.
  qortest::Store store("server S\nuser boss 0x1000 boss-pw\napp A\n");
  qortest::Library lib;
  QORHCTX boss = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "S", "boss", "boss-pw", nullptr, &boss));
  EXPECT_EQ(0, QorCreateUser(boss, "helper", "helper-pw"));
  EXPECT_EQ(0, QorCreateGroup(boss, "staff"));
  // Groups are deleted by the same call as users, as both share one set of names.
  EXPECT_EQ(0, QorDeleteUser(boss, "staff"));
}

// Each refused text breaks one rule of the seed lines: a member nobody has declared, a group with
// a user's name, a group as a member of a group, an unknown word after the password, and a group
// without its access word. The first two show that members may be given or left out.
TEST(SecuritySeed, GroupLinesNeedKnownUsersAndFreshNames) {
  struct Row {
    const char *fixture;
    QORSTS expected;
  } rows[] = {
      {"server S\nuser a 0 pw\ngroup g 0x1000 a\n", 0},
      {"server S\nuser a 0 pw\ngroup g 0\n", 0},
      {"server S\ngroup g 0 nobody\n", QOR_STS_ARGUMENT},
      {"server S\nuser a 0 pw\ngroup a 0\n", QOR_STS_ARGUMENT},
      {"server S\nuser a 0 pw\ngroup g 0\ngroup h 0 g\n", QOR_STS_ARGUMENT},
      {"server S\nuser a 0 pw sleepy\n", QOR_STS_ARGUMENT},
      {"server S\ngroup g\n", QOR_STS_ARGUMENT},
  };
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  std::string root = std::string(cwd) + "\\qorroot-seed\\";
  for (const Row &r : rows) {
    // The folder is made afresh for each row, as all the texts seed a server S and one left by an
    // earlier row could change the answer. The tree is removed by its path without the closing
    // backslash, while the seeding gets it with one.
    qortest::RemoveTree(root.substr(0, root.size() - 1));
    CreateDirectoryA(root.c_str(), nullptr);
    EXPECT_EQ(r.expected, QorTestSeedStore(root.c_str(), r.fixture)) << r.fixture;
  }
}

}  // namespace

namespace {

// hal and the group calcers (ivy) calculate Retail:Brews with calc lists; jay has no list.
const char kCalcs[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user hal 0 hal-pw
user ivy 0 ivy-pw
user jay 0 jay-pw
user kim 0 kim-pw
group calcers 0 ivy
app Retail
db Retail Brews
dbaccess hal Retail Brews 0x0117
dbaccess jay Retail Brews 0x0117
dbaccess calcers Retail Brews 0x0117
calclist hal Retail Brews 0 CalcAll
calclist calcers Retail Brews 0 Other
object Retail Brews 2 CalcAll CALC ALL;
object Retail Brews 2 Other CALC ALL;
filter Retail Brews east
filter Retail Brews west
)";

// Works on a seed of its own, with calc lists for a user and for a group. The process setting made
// in SetUp lies outside the fixture and would outlast it, so TearDown puts the default back for
// the tests that follow.
class CalcListTest : public ::testing::Test {
 protected:
  qortest::Store store{kCalcs};
  qortest::Library lib;
  void SetUp() override { QorTestSetProcess(0, 0); }
  void TearDown() override { QorTestSetProcess(QOR_PROCESS_DEFAULT, 0); }
  QORHCTX login(const char *user) {
    QORHCTX ctx = 0;
    std::string password = strcmp(user, "admin") == 0 ? "sup3r-secret" : std::string(user) + "-pw";
    EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", user, password.c_str(), nullptr, &ctx)) << user;
    return ctx;
  }
  // Logs in anew for each call, so a list changed in between is judged by a fresh session. The
  // database is made active first. What comes back is the answer of QorCalcFile itself; the end of
  // the calculation is not waited for.
  QORSTS calc(const char *user, const char *script) {
    QORHCTX ctx = login(user);
    uint16_t access = 0;
    EXPECT_EQ(0, QorSetActive(ctx, "Retail", "Brews", &access)) << user;
    QORSTS st = QorCalcFile(ctx, ctx, "Retail", "Brews", script, 1);
    QorLogout(ctx);
    return st;
  }
  // Puts a calc list into one text to compare: the flag for all scripts, a colon, then the names
  // with commas. Hal's seeded list reads "0:CalcAll" and jay, who has none, reads "1:". The text
  // means something only when status is 0.
  std::string calcList(QORHCTX ctx, const char *user, QORSTS *status) {
    // Neither 0 nor 1, so a call that leaves the flag unset gives "9:" and matches no expected
    // list.
    uint8_t all = 9;
    uint16_t count = 0;
    QORCALCNAME *names = nullptr;
    *status = QorGetCalcList(ctx, user, "Retail", "Brews", &all, &count, &names);
    std::string text = std::to_string(all) + ":";
    for (uint16_t i = 0; i < count; ++i) text += std::string(i ? "," : "") + names[i].name;
    QorFree(lib.inst, names);
    return text;
  }
};

// A list limits whoever holds it, directly as hal or through a group as ivy, and a user without
// one may run all scripts. Admin is not limited either. The seed gives hal, jay and calcers the
// same 0x0117, so the differing answers come from the lists alone.
TEST_F(CalcListTest, CalcListsLimitTheScriptsOfCalculatingUsers) {
  struct Row {
    const char *user, *script;
    QORSTS expected;
  } rows[] = {
      {"hal", "CalcAll", 0},
      {"hal", "Other", QOR_STS_ACCESS},
      {"ivy", "Other", 0},  // the list of her group
      {"ivy", "CalcAll", QOR_STS_ACCESS},
      {"jay", "Other", 0},  // no list: every script
      {"admin", "Other", 0},
  };
  for (const Row &r : rows) EXPECT_EQ(r.expected, calc(r.user, r.script)) << r.user << " " << r.script;
  QORHCTX admin = login("admin");
  QORCALCNAME other = {"Other"};
  // The new list takes the place of the old one: hal gains Other and loses CalcAll.
  ASSERT_EQ(0, QorSetCalcList(admin, "hal", "Retail", "Brews", 0, 1, &other));
  EXPECT_EQ(0, calc("hal", "Other"));
  EXPECT_EQ(QOR_STS_ACCESS, calc("hal", "CalcAll"));
  // The flag 1 with no names lifts the limit again.
  ASSERT_EQ(0, QorSetCalcList(admin, "hal", "Retail", "Brews", 1, 0, nullptr));
  EXPECT_EQ(0, calc("hal", "CalcAll")) << "all scripts";
}

TEST_F(CalcListTest, CalcListsAndFiltersAreReadAndStoredWithChecks) {
  QORHCTX admin = login("admin"), hal = login("hal");
  // The two names differ in letter case only and must be stored as one, in the spelling that came
  // first. The bad name is refused for the dot.
  QORCALCNAME two[] = {{"Other"}, {"OTHER"}}, bad[] = {{"a.b"}};
  struct Row {
    const char *what;
    QORHCTX *ctx;
    char call;  // g get, s set
    const char *user;
    const char *expectedList;
    QORSTS expected;
  } rows[] = {
      {"a principal's list", &admin, 'g', "hal", "0:CalcAll", 0},
      {"no list: all scripts", &admin, 'g', "jay", "1:", 0},
      {"one's own list", &hal, 'g', "hal", "0:CalcAll", 0},
      {"another's list", &hal, 'g', "ivy", nullptr, QOR_STS_ACCESS},
      {"storing needs database rights", &hal, 's', "hal", "0:CalcAll", QOR_STS_ACCESS},
      {"missing principal", &admin, 'g', "ghost", nullptr, QOR_STS_NO_USER},
      {"names twice count once", &admin, 's', "hal", "1:Other", 0},
      {"bad script name", &admin, 'b', "hal", "1:Other", QOR_STS_NAME},
  };
  // The order of the rows matters: hal's list is "0:CalcAll" until admin stores another, and
  // "1:Other" after that. The refused stores expect the list that stood before them, so they also
  // show that nothing was written.
  for (const Row &r : rows) {
    QORSTS st = 0;
    // Flag 1 is stored together with a name and read back as "1:Other": the names are kept even
    // when all scripts are allowed.
    if (r.call == 's') st = QorSetCalcList(*r.ctx, r.user, "Retail", "Brews", 1, 2, two);
    // The letter 'b' stores the name with the dot, where 's' stores the pair.
    if (r.call == 'b') st = QorSetCalcList(*r.ctx, r.user, "Retail", "Brews", 0, 1, bad);
    QORSTS got = 0;
    std::string list = calcList(r.call == 'g' ? *r.ctx : admin, r.user, &got);  // stores are read back by admin
    // A reading row is judged by the read itself, a storing row by the store, whose status must
    // not be lost to the read that follows it.
    if (r.call == 'g') st = got;
    EXPECT_EQ(r.expected, st) << r.what;
    // Rows whose read is refused have no list to compare.
    if (r.expectedList) {
      EXPECT_EQ(r.expectedList, list) << r.what;
    }
  }
  uint16_t count = 0;
  QORFILTERNAME *filters = nullptr;
  // Hal may list the filters with the same grant that lets him calculate, while kim, who has no
  // grant on the database, is refused.
  ASSERT_EQ(0, QorListFilters(hal, "Retail", "Brews", &count, &filters));
  ASSERT_EQ(2, count);
  EXPECT_STREQ("east", filters[0].name);
  QorFree(lib.inst, filters);
  QORHCTX kim = login("kim");
  EXPECT_EQ(QOR_STS_ACCESS, QorListFilters(kim, "Retail", "Brews", &count, &filters));
  // Admin asks here, so that rights cannot be the reason and the missing database is what gets
  // reported.
  EXPECT_EQ(QOR_STS_NO_DB, QorListFilters(admin, "Retail", "Nope", &count, &filters));
  EXPECT_EQ(0, qortest::liveBlocks());
}

}  // namespace
