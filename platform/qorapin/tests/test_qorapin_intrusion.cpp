// Intrusions through the real DLL by users without the rights: client file paths that reach
// the store, partition log-ins opened or carried off, sessions of others ended or hidden, a
// filtered reader's copy of a database, writes past another user's object lock, and the test
// aids of the shipped library. Names whose trail byte is 0x5C (表, 予算, ソソ) are created,
// filled, copied, archived, restored and deleted like any other.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "adm_text.h"
#include "qor_messages.h"
#include "qorapin.h"
#include "qorapin_dbinfo.h"
#include "qorapin_dbops.h"
#include "qorapin_partition.h"
#include "qorapin_sysinfo.h"
#include "qorapin_yarl.h"
#include "test_qorapin_support.h"

#if defined(QORTEST_WITH_OUTLINE)
#include "dat_model.h"
#include "out_file.h"
#endif

namespace {

using qortest::messages;

// rita reads Finance:Plan and Finance:Other and designs Own; dana designs Finance:Plan; fred
// reads Finance:Plan through a filter that hides cells and designs Own; cal may calculate
// Finance:Plan with its script Allowed only and designs Own; carl holds nothing himself but
// is in Planners, which designs Finance; uadm administers users.
// Finance:Plan replicates to BETA with BETA's supervisor log-in.
const char kIntrusionStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user rita 0 rita-pw
user dana 0 dana-pw
user fred 0 fred-pw
user carl 0 carl-pw
user uadm 0x1000 uadm-pw
user cal 0 cal-pw
group Planners 0 carl
app Finance
db Finance Plan
db Finance Other
app Own
db Own Mine
app Empty
dbaccess rita Finance Plan 0x0001
dbaccess dana Finance Plan 0x0037
dbaccess fred Finance Plan 0x0001 Hide
filter Finance Plan Hide 0x0000 Salaries
appaccess rita Own 0x0377
appaccess fred Own 0x0377
appaccess cal Own 0x0377
appaccess Planners Finance 0x0377
dbaccess cal Finance Plan 0x0117
calclist cal Finance Plan 0 Allowed
dbaccess rita Finance Other 0x0111
object Finance Plan 2 Allowed CALC ALL;
object Own Mine 2 Allowed CLEARDATA Plan;
object Finance Plan 2048 Data east,10
partition Finance Plan 1 1 BETA Other Db1
  login admin beta-secret
end
server BETA
user admin 0xFFFF beta-secret
app Other
db Other Db1
)";

class IntrusionTest : public ::testing::Test {
 protected:
  qortest::Store store{kIntrusionStore};
  qortest::Library lib;

  QORHCTX login(const char *user) {
    QORHCTX ctx = 0;
    std::string pw = strcmp(user, "admin") == 0 ? "sup3r-secret" : std::string(user) + "-pw";
    EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", user, pw.c_str(), nullptr, &ctx)) << user;
    return ctx;
  }
  std::string alpha() const { return store.store + "ALPHA\\"; }
  std::string beta() const { return store.store + "BETA\\"; }
  uint32_t sessionOf(QORHCTX admin, const char *user) {
    uint16_t n = 0;
    QORCONNINFO *list = nullptr;
    EXPECT_EQ(0, QorListConnections(admin, &n, &list));
    uint32_t found = 0;
    for (uint16_t i = 0; i < n; ++i)
      if (strcmp(list[i].user, user) == 0) found = list[i].session;
    qortest::consoleInit().freeFn(list);  // from the allocation callback, not recorded
    return found;
  }
  static bool exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
  // The archive names the context's user is shown, each followed by ";".
  std::string archivesListed(QORHCTX ctx) {
    uint16_t count = 0;
    char *list = nullptr;
    std::string names;
    EXPECT_EQ(0, qORListArchiveObjects(ctx, &count, &list));
    for (uint16_t i = 0; i < count; ++i) names += std::string(list + i * 9) + ";";
    QorFree(lib.inst, list);
    return names;
  }
};

struct Attack {
  const char *attack;
  std::function<QORSTS()> run;
  QORSTS expected;
  std::string message = std::string();  // the refusal's text when checked
};

void runAttacks(const std::vector<Attack> &rows) {
  for (const Attack &r : rows) {
    messages().clear();
    EXPECT_EQ(r.expected, r.run()) << r.attack;
    if (!r.message.empty()) {
      EXPECT_EQ(r.message, messages().empty() ? std::string() : messages().back().text) << r.attack;
    }
  }
}

TEST_F(IntrusionTest, ClientFilePathsNeverReachTheStore) {
  QORHCTX rita = login("rita"), fred = login("fred"), admin = login("admin");
  const std::string betaUsers = beta() + "users.txt", alphaUsers = alpha() + "users.txt";
  const std::string betaBefore = qortest::readText(betaUsers), alphaBefore = qortest::readText(alphaUsers);
  ASSERT_FALSE(betaBefore.empty());
  // The same file reached by other spellings: letter case, "..", forward slashes, a second name.
  std::string upper = betaUsers;
  for (char &c : upper)
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  const std::string climbing = alpha() + "app\\..\\..\\BETA\\users.txt";
  std::string slashes = betaUsers;
  for (char &c : slashes)
    if (c == '\\') c = '/';
  const std::string link = store.root + "link.txt";
  ASSERT_TRUE(CreateHardLinkA(link.c_str(), alphaUsers.c_str(), nullptr));
  char shortName[MAX_PATH] = "";
  GetShortPathNameA(betaUsers.c_str(), shortName, sizeof shortName);

  QORMBRERR forged = {};
  char reason[] = "x", text[] = "intruder|1|0xFFFF";
  forged.reason = reason;
  forged.text = text;
  auto readLines = [](const std::string &path) {
    uint32_t n = 0;
    char **texts = nullptr;
    QORSTS st = qORReadRecordLines(path.c_str(), 100, 1, &n, &texts);
    qORFreeRecordLines(texts, n);
    return st == 0 && n > 0 ? 0 : QOR_STS_FILE;
  };
  auto createFile = [](const std::string &path) {
    QORHFILE f = 0;
    QORSTS st = qORCreateFile(nullptr, &f, path.c_str());
    if (f) qORCloseFile(nullptr, f);
    return st ? QOR_STS_FILE : 0;
  };
  auto openFile = [](const std::string &path) {
    QORHFILE f = 0;
    QORSTS st = qOROpenFile(nullptr, &f, path.c_str());
    if (f) qORCloseFile(nullptr, f);
    return st ? QOR_STS_FILE : 0;
  };
  std::vector<Attack> rows = {
      {"member errors appended to another server's users without a log-in",
       [&] { return qORWriteMbrErr(lib.local, betaUsers.c_str(), &forged, 1); }, QOR_STS_FILE},
      {"member errors through an upper-case spelling", [&] { return qORWriteMbrErr(lib.local, upper.c_str(), &forged, 1); },
       QOR_STS_FILE},
      {"member errors through a climbing path", [&] { return qORWriteMbrErr(lib.local, climbing.c_str(), &forged, 1); },
       QOR_STS_FILE},
      {"member errors through forward slashes", [&] { return qORWriteMbrErr(lib.local, slashes.c_str(), &forged, 1); },
       QOR_STS_FILE},
      {"member errors through a second name of the users file",
       [&] { return qORWriteMbrErr(lib.local, link.c_str(), &forged, 1); }, QOR_STS_FILE},
      {"record lines of the users file (salts and hashes)", [&] { return readLines(alphaUsers); }, QOR_STS_FILE},
      {"record lines through a second name", [&] { return readLines(link); }, QOR_STS_FILE},
      {"record lines through the short name", [&] { return readLines(shortName[0] ? shortName : betaUsers); },
       QOR_STS_FILE},
      {"a framed file created in the store", [&] { return createFile(alpha() + "planted.txt"); }, QOR_STS_FILE},
      {"a framed file opened in the store", [&] { return openFile(betaUsers); }, QOR_STS_FILE},
      {"an object fetched over the users file",
       [&] { return QorGetObject(rita, QOR_OBJ_TXT, "Finance", "Plan", "Data", betaUsers.c_str(), 0); },
       QOR_STS_FILE},
      {"the users file stored as an object",
       [&] { return QorPutObject(fred, QOR_OBJ_TXT, "Own", "Mine", "Stolen", alphaUsers.c_str(), 0); },
       QOR_STS_FILE},
      {"the server log written over the users file",
       [&] { return QorGetLogFile(admin, "", 0, betaUsers.c_str()); }, QOR_STS_FILE},
      {"a definition file made in the store",
       [&] {
         PartitionFileOwner owner = {QOR_PARTITION_CLIENT_OWNER, QOR_PARTITION_CLIENT_OWNER,
                                     QOR_PARTITION_CLIENT_OWNER};
         QORHPARTFILE file = 0;
         PartitionDefContext *ctx = nullptr;
         QORSTS st = QorPartitionNewDefFile(lib.local, (alpha() + "x.ddb").c_str(), &owner, &file, &ctx);
         if (ctx) QorPartitionFreeDefCtx(lib.local, ctx);
         if (file) QorPartitionCloseDefFile(lib.local, file);
         return st;
       },
       QOR_STS_FILE},
      {"a local data file in the store",
       [&] {
         uint32_t n = 0;
         char **texts = nullptr;
         QORSTS st = qORReadRecords(lib.local, QOR_OBJ_TXT, "", "", alphaUsers.c_str(), 100, 1, &n, &texts);
         for (uint32_t i = 0; i < n; ++i) free(texts[i]);
         free(texts);
         return st;
       },
       QOR_STS_FILE},
  };
  runAttacks(rows);
  EXPECT_EQ(betaBefore, qortest::readText(betaUsers)) << "no attack changed BETA's users";
  EXPECT_EQ(alphaBefore, qortest::readText(alphaUsers));
  EXPECT_FALSE(exists(alpha() + "planted.txt"));
  QORHCTX ctx = 0;
  EXPECT_NE(0, QorLogin(lib.inst, "BETA", "intruder", "", nullptr, &ctx));

  // Files outside the store still work.
  const std::string errors = store.root + "errors.txt";
  EXPECT_EQ(0, qORWriteMbrErr(lib.local, errors.c_str(), &forged, 0));
  EXPECT_EQ(0, readLines(errors));
  EXPECT_EQ(0, QorGetObject(rita, QOR_OBJ_TXT, "Finance", "Plan", "Data", (store.root + "data.txt").c_str(), 0));
  EXPECT_EQ("east,10", qortest::readText(store.root + "data.txt"));
  EXPECT_EQ(0, createFile(store.root + "framed.bin"));
}

TEST_F(IntrusionTest, PartitionLoginsOpenOnlyForTheOwnersDesigners) {
  QORHCTX rita = login("rita"), dana = login("dana"), admin = login("admin");
  const std::string object = qortest::objectPath("ALPHA", QOR_OBJ_PARTITION, "Finance", "Plan", "Plan");
  ASSERT_TRUE(exists(object));
  const std::string copy = store.root + "plan.ddb";
  auto openRead = [&](QORHCTX ctx, const std::string &path, std::string *password) {
    QORHPARTFILE file = 0;
    PartitionDefContext *defCtx = nullptr;
    QORSTS st = QorPartitionOpenDefFile(ctx, path.c_str(), &file, &defCtx);
    if (st == 0) st = QorPartitionReadDefFile(ctx, file, defCtx);
    if (st == 0 && password && defCtx->recordCount) *password = defCtx->records[0].password;
    if (defCtx) QorPartitionFreeDefCtx(ctx, defCtx);
    if (file) QorPartitionCloseDefFile(ctx, file);
    return st;
  };
  std::vector<Attack> rows = {
      {"the partition object fetched by a reader",
       [&] { return QorGetObject(rita, QOR_OBJ_PARTITION, "Finance", "Plan", "Plan", copy.c_str(), 0); },
       QOR_STS_ACCESS},
      {"the partition object copied by a reader into his own database",
       [&] { return QorCopyObject(rita, rita, QOR_OBJ_PARTITION, "Finance", "Plan", "Plan", "Own", "Mine", "Mine"); },
       QOR_STS_ACCESS},
      {"the stored definition opened in place on the local context",
       [&] { return openRead(lib.local, object, nullptr); }, QOR_STS_FILE},
  };
  runAttacks(rows);
  EXPECT_FALSE(exists(copy));

  // The designer fetches it; only a designer's context of its server opens its log-ins.
  ASSERT_EQ(0, QorGetObject(dana, QOR_OBJ_PARTITION, "Finance", "Plan", "Plan", copy.c_str(), 0));
  const std::string closed = qor::messageFor(qor::Msg::PartnerLoginsClosed, {"ALPHA:Finance:Plan"});
  std::vector<Attack> opens = {
      {"a designer's copy opened on the local context without a log-in",
       [&] { return openRead(lib.local, copy, nullptr); }, QOR_STS_ACCESS, closed},
      {"a designer's copy opened by a reader", [&] { return openRead(rita, copy, nullptr); }, QOR_STS_ACCESS, closed},
  };
  runAttacks(opens);
  std::string password;
  EXPECT_EQ(0, openRead(dana, copy, &password));
  EXPECT_EQ("beta-secret", password);

  // A reader's copy of the database carries no partner log-in.
  ASSERT_EQ(0, QorCopyDatabase(rita, rita, "Finance", "Own", "Plan", "Copy"));
  EXPECT_TRUE(exists(store.store + "ALPHA\\app\\Own\\Copy"));
  EXPECT_FALSE(exists(qortest::objectPath("ALPHA", QOR_OBJ_PARTITION, "Own", "Copy", "Plan")));
  EXPECT_FALSE(exists(store.store + "ALPHA\\app\\Own\\Copy\\partitions.act"));
  // A designer's copy keeps them.
  ASSERT_EQ(0, QorCopyDatabase(admin, admin, "Finance", "Own", "Plan", "Copy2"));
  EXPECT_TRUE(exists(qortest::objectPath("ALPHA", QOR_OBJ_PARTITION, "Own", "Copy2", "Plan")));
}

TEST_F(IntrusionTest, AFilteredReaderCannotCopyTheHiddenCells) {
  QORHCTX fred = login("fred");
  runAttacks({{"a filtered reader copying the database into his own application",
               [&] { return QorCopyDatabase(fred, fred, "Finance", "Own", "Plan", "Taken"); }, QOR_STS_ACCESS}});
  EXPECT_FALSE(messages().empty()) << "refused aloud";
  EXPECT_FALSE(exists(store.store + "ALPHA\\app\\Own\\Taken"));
  QORHCTX rita = login("rita");
  EXPECT_EQ(0, QorCopyDatabase(rita, rita, "Finance", "Own", "Plan", "Whole")) << "an unfiltered reader copies";
}

TEST_F(IntrusionTest, OnlyOwnOrSupervisedSessionsEnd) {
  QORHCTX admin = login("admin"), carl = login("carl"), carl2 = login("carl");
  const uint32_t adminSession = sessionOf(admin, "admin");
  ASSERT_NE(0u, adminSession);
  uint32_t carlFirst = 0;
  {
    uint16_t n = 0;
    QORCONNINFO *list = nullptr;
    ASSERT_EQ(0, QorListConnections(carl, &n, &list));
    ASSERT_EQ(2u, n) << "carl sees his own two";
    carlFirst = list[0].session;
    qortest::consoleInit().freeFn(list);
  }
  std::vector<Attack> rows = {
      {"a user without rights ending the supervisor's session", [&] { return QorXYarlEnd(carl, adminSession); },
       QOR_STS_ACCESS},
      {"a log-in ending its namesake's session from another context",
       [&] { return QorXYarlEnd(carl2, carlFirst); }, QOR_STS_ACCESS},
  };
  runAttacks(rows);
  EXPECT_EQ(adminSession, sessionOf(admin, "admin")) << "the supervisor's session stays";

  // Turned into an admin-language session, a log-in is still listed for the supervisor.
  uint32_t own = 0;
  ASSERT_EQ(0, QorXYarlBegin(carl2, 1, &own));
  uint16_t n = 0;
  QORCONNINFO *list = nullptr;
  ASSERT_EQ(0, QorListConnections(admin, &n, &list));
  bool listed = false;
  for (uint16_t i = 0; i < n; ++i) listed = listed || list[i].session == own;
  qortest::consoleInit().freeFn(list);
  EXPECT_TRUE(listed);

  // A session the context opened itself ends; a supervisor logs any other off.
  uint32_t extra = 0;
  ASSERT_EQ(0, QorXYarlBegin(carl, 0, &extra));
  EXPECT_EQ(0, QorXYarlEnd(carl, extra));
  EXPECT_EQ(0, QorXYarlEnd(admin, carlFirst));
  EXPECT_EQ(0u, sessionOf(admin, "carl") == carlFirst ? 1u : 0u);
}

// A definition file made for the owner; one that opens is closed again.
QORSTS newDefinitionOwnedBy(QORHCTX admin, const std::string &file, PartitionFileOwner owner) {
  QORHPARTFILE handle = 0;
  PartitionDefContext *defCtx = nullptr;
  QORSTS st = QorPartitionNewDefFile(admin, file.c_str(), &owner, &handle, &defCtx);
  if (st == 0) {
    QorPartitionCloseDefFile(admin, handle);
    QorPartitionFreeDefCtx(admin, defCtx);
  }
  return st;
}

// A partition definition file on Finance:Plan with one record whose partner and link log-ins
// carry the passwords given.
QORSTS writeDefinitionWith(QORHINST inst, QORHCTX admin, const std::string &path, const std::string &password,
                           const std::string &linkPassword) {
  PartitionFileOwner owner = {"ALPHA", "Finance", "Plan"};
  QORHPARTFILE handle = 0;
  PartitionDefContext *defCtx = nullptr;
  QORSTS st = QorPartitionNewDefFile(admin, path.c_str(), &owner, &handle, &defCtx);
  if (st) return st;
  void *block = nullptr;
  QorAlloc(inst, sizeof(PartitionDefRecord), &block);
  PartitionDefRecord *r = (PartitionDefRecord *)block;
  memset(r, 0, sizeof *r);
  strcpy(r->partnerServer, "BETA");
  strcpy(r->partnerApplication, "Other");
  strcpy(r->partnerDatabase, "Db1");
  strcpy(r->user, "admin");
  // Both fields are 100 bytes and a terminator: a longer text is cut here, and is refused.
  strncpy(r->password, password.c_str(), sizeof r->password - 1);
  r->partitionType = 1;
  r->dataRole = 1;
  r->outlineRole = 2;
  r->replicationFlag = 1;
  strcpy(r->linkUser, "admin");
  strncpy(r->linkPassword, linkPassword.c_str(), sizeof r->linkPassword - 1);
  defCtx->records = r;
  defCtx->recordCount = 1;
  st = QorPartitionWriteDefFile(admin, handle, defCtx);
  QorPartitionCloseDefFile(admin, handle);
  QorPartitionFreeDefCtx(admin, defCtx);
  return st;
}

// One rule for every password a log-in is made with: a user's at log-in and where it is set,
// and those kept to log in elsewhere (a partner's, a link's, a location alias's). 99 bytes are
// taken, 100 refused, and so is a lead byte without its trail byte, at the end or before a
// byte that is none; a refused password stores nothing.
TEST_F(IntrusionTest, EveryLoginPasswordHasTheOneRule) {
  QORHCTX admin = login("admin");
  uint16_t access = 0;
  ASSERT_EQ(0, QorSetActive(admin, "Finance", "Plan", &access));
  const std::string longest(QOR_PASSWORD_MAX, 'p');
  ASSERT_EQ(0, QorCreateUser(admin, "pat", longest.c_str()));
  const std::string definition = store.root + "passwords.def";
  ASSERT_EQ(0, newDefinitionOwnedBy(admin, definition, {"ALPHA", "Finance", "Plan"}));
  const size_t noRecords = qortest::readText(definition).size();
  struct Road {
    const char *road;
    QORSTS refused;
    std::function<QORSTS(const std::string &)> run;
  } roads[] = {
      {"QorLogin", QOR_STS_NAME,
       [&](const std::string &pw) {
         QORHCTX ctx = 0;
         QORSTS st = QorLogin(lib.inst, "ALPHA", "pat", pw.c_str(), nullptr, &ctx);
         if (ctx) QorLogout(ctx);
         return st;
       }},
      {"QorCreateUser", QOR_STS_NAME, [&](const std::string &pw) { return QorCreateUser(admin, "newcomer", pw.c_str()); }},
      {"QorSetPassword", QOR_STS_NAME, [&](const std::string &pw) { return QorSetPassword(admin, "rita", pw.c_str()); }},
      {"QorSetExtUser (server-checked)", QOR_STS_NAME,
       [&](const std::string &pw) { return QorSetExtUser(admin, 0, "dana", pw.c_str(), "", ""); }},
      {"QorCreateLocationAlias", QOR_STS_ARGUMENT,
       [&](const std::string &pw) { return QorCreateLocationAlias(admin, "Far", "BETA", "Other", "Db1", "admin", pw.c_str()); }},
      {"QorPartitionWriteDefFile (partner)", QOR_STS_ARGUMENT,
       [&](const std::string &pw) { return writeDefinitionWith(lib.inst, admin, definition, pw, ""); }},
      {"QorPartitionWriteDefFile (link)", QOR_STS_ARGUMENT,
       [&](const std::string &pw) { return writeDefinitionWith(lib.inst, admin, definition, "", pw); }},
  };
  const std::string tooLong = qor::messageFor(qor::Msg::PasswordTooLong, {std::to_string(QOR_PASSWORD_MAX)});
  const std::string malformed = qor::messageFor(qor::Msg::PasswordBadCharacter, {});
  struct Row {
    std::string password;
    const std::string *refusal;  // null: taken
  } rows[] = {
      {std::string(QOR_PASSWORD_MAX + 1, 'p'), &tooLong},
      {"pw\x81", &malformed},
      {"p\x81 w", &malformed},
      {longest, nullptr},
  };
  for (const Road &road : roads) {
    for (const Row &row : rows) {
      SCOPED_TRACE(std::string(road.road) + ", " + std::to_string(row.password.size()) + " bytes");
      const std::string before = qortest::readText(alpha() + "users.txt") + qortest::readText(alpha() + "aliases.txt");
      DeleteFileA(definition.c_str());
      messages().clear();
      if (!row.refusal) {
        EXPECT_EQ(0, road.run(row.password));
        continue;
      }
      EXPECT_EQ(road.refused, road.run(row.password));
      EXPECT_EQ(*row.refusal, messages().empty() ? std::string() : messages().back().text);
      EXPECT_EQ(before, qortest::readText(alpha() + "users.txt") + qortest::readText(alpha() + "aliases.txt"));
      EXPECT_GE(noRecords, qortest::readText(definition).size()) << "no record was written";
    }
  }
  QorLogout(admin);
}

// The scopes of the admin language's logout and kill, given a name no session can carry (far
// over its field, or with a lone lead byte before the closing quote): the statement is
// refused naming the field, and no session ends.
TEST_F(IntrusionTest, LogoutAndKillScopesRefuseNamesNoSessionCarries) {
  QORHCTX admin = login("admin");
  QORHCTX fred = login("fred");
  uint16_t access = 0;
  ASSERT_EQ(0, QorSetActive(fred, "Finance", "Plan", &access));
  const uint32_t fredSession = sessionOf(admin, "fred");
  ASSERT_NE(0u, fredSession);
  struct Row {
    const char *before, *after;  // the statement around the name
    const char *kind;
    size_t limit;
  } rows[] = {
      {"alter system logout session by user '", "' force", "user", 30},
      {"alter system kill request by user '", "'", "user", 30},
      {"alter system logout session on application '", "' force", "application", 8},
      {"alter system kill request on application '", "'", "application", 8},
      {"alter system logout session on database 'Finance'.'", "' force", "database", 8},
      {"alter system kill request by user 'fred' on database '", "'.'Plan'", "application", 8},
  };
  for (const Row &r : rows) {
    for (const std::string &name : {std::string(20000, 'A'), std::string("Ab\x81")}) {
      SCOPED_TRACE(std::string(r.before) + name.substr(0, 8) + r.after);
      QORXYARLOUTPUT *out = nullptr;
      EXPECT_EQ(QOR_STS_ARGUMENT, QorXYarlExec(admin, (r.before + name + r.after).c_str(), &out));
      ASSERT_NE(nullptr, out);
      ASSERT_EQ(2u, out->messageCount);
      const std::string text = out->messages[0];
      EXPECT_EQ(name.size() > 3 ? qor::messageFor(qor::Msg::YarlNameTooLong, {qor::wordFor(r.kind), std::to_string(r.limit)})
                                : qor::messageFor(qor::Msg::NameBadCharacter, {qor::wordFor(r.kind)}),
                text);
      EXPECT_EQ(qor::messageFor(qor::Msg::StatementNotDone, {}), out->messages[1]);
      QorXYarlFree(out);
    }
  }
  EXPECT_EQ(fredSession, sessionOf(admin, "fred")) << "no session ended";
  QorLogout(fred);
  QorLogout(admin);
}

TEST_F(IntrusionTest, CalcListsNameTheScriptsOfTheirDatabase) {
  QORHCTX cal = login("cal");
  uint16_t access = 0;
  ASSERT_EQ(0, QorSetActive(cal, "Finance", "Plan", &access));
  runAttacks({{"a namesake of the allowed script from the caller's own database",
               [&] { return QorCalcFile(cal, cal, "Own", "Mine", "Allowed", 0); }, QOR_STS_ACCESS}});
  QORPROCSTATE state = {};
  EXPECT_EQ(0, QorGetProcessState(cal, &state));
  EXPECT_EQ(0, state.running) << "nothing was started";
  EXPECT_EQ(0, QorCalcFile(cal, cal, "Finance", "Plan", "Allowed", 0)) << "the database's own script runs";
}

TEST_F(IntrusionTest, GrantsAndExistenceAreToldOnlyToThoseWhoMaySeeThem) {
  QORHCTX dana = login("dana"), rita = login("rita"), uadm = login("uadm");
  QORHCTX nobody = login("fred");
  auto dbGrants = [&](QORHCTX ctx, const char *user, const char *app, const char *db, std::string *seen) {
    uint16_t n = 0;
    QORDBACCESS *list = nullptr;
    QORSTS st = QorGetDatabaseAccess(ctx, user, app, db, &n, &list);
    for (uint16_t i = 0; seen && i < n; ++i) *seen += std::string(list[i].user) + "@" + list[i].database + ";";
    QorFree(lib.inst, list);
    return st;
  };
  auto appGrants = [&](QORHCTX ctx, const char *user, const char *app) {
    uint16_t n = 0;
    QORAPPACCESS *list = nullptr;
    QORSTS st = QorGetApplicationAccess(ctx, user, app, &n, &list);
    QorFree(lib.inst, list);
    return st;
  };
  runAttacks({
      {"own grants in an application one holds nothing in", [&] { return appGrants(nobody, "fred", "Nowhere"); },
       QOR_STS_ACCESS},
      {"own grants in an existing application one holds nothing in (the same answer)",
       [&] { return appGrants(rita, "rita", "Empty"); }, QOR_STS_ACCESS},
      {"own grants on a database one holds nothing in",
       [&] { return dbGrants(nobody, "fred", "Finance", "Other", nullptr); }, QOR_STS_ACCESS},
      {"a user administrator deleting a group that designs an application",
       [&] { return QorDeleteUser(uadm, "Planners"); }, QOR_STS_ACCESS},
  });
  std::string seen;
  ASSERT_EQ(0, dbGrants(dana, nullptr, "Finance", nullptr, &seen));
  EXPECT_EQ(std::string::npos, seen.find("@Other;")) << "a designer of Plan reads no grant of Other: " << seen;
  EXPECT_NE(std::string::npos, seen.find("rita@Plan;"));

  // Rights follow the current grants, not the active database's past.
  QORHCTX admin = login("admin");
  uint16_t access = 0;
  ASSERT_EQ(0, QorSetActive(rita, "Finance", "Plan", &access));
  QORDBACCESS none = {};
  strcpy(none.user, "rita");
  strcpy(none.application, "Finance");
  strcpy(none.database, "Plan");
  ASSERT_EQ(0, QorSetDatabaseAccess(admin, 1, &none));
  runAttacks({{"a formula verified after the access was taken away",
               [&] { return QorVerifyFormula(rita, "Sales;"); }, QOR_STS_ACCESS},
              {"the function list after the access was taken away",
               [&] {
                 uint16_t n = 0;
                 QORUDFINFO *list = nullptr;
                 QORSTS st = QorGetUDFList(rita, &n, &list);
                 QorFree(lib.inst, list);
                 return st;
               },
               QOR_STS_ACCESS}});
}

TEST_F(IntrusionTest, ArchivesBelongToTheirDatabase) {
  QORHCTX dana = login("dana"), rita = login("rita"), admin = login("admin");
  uint16_t access = 0;
  auto settle = [&](QORHCTX ctx) {
    QORPROCSTATE state = {1, 1};
    while (QorGetProcessState(ctx, &state) == 0 && state.running) Sleep(10);
  };
  auto listed = [&](QORHCTX ctx) { return archivesListed(ctx); };
  ASSERT_EQ(0, QorSetActive(dana, "Finance", "Plan", &access));
  ASSERT_EQ(0, QorArchive(dana, "Finance", "Plan", "Keep", 1));
  settle(dana);
  const std::string archive = store.store + "ALPHA\\ARCHIVE.arc\\Keep.arc";
  const std::string kept = qortest::readText(archive);
  ASSERT_FALSE(kept.empty());
  ASSERT_EQ(0, QorSetActive(rita, "Own", "Mine", &access));
  runAttacks({{"another database's designer overwriting its archive",
               [&] { return QorArchive(rita, "Own", "Mine", "Keep", 1); }, QOR_STS_EXISTS}});
  settle(rita);
  EXPECT_EQ(kept, qortest::readText(archive));
  EXPECT_EQ("", listed(rita)) << "another database's archives are not listed";
  EXPECT_EQ("Keep;", listed(dana));

  // Renamed with its database and deleted with it: a namesake made later restores nothing.
  ASSERT_EQ(0, QorRenameDatabase(admin, "Finance", "Plan", "Moved"));
  ASSERT_EQ(0, QorCreateDatabase(admin, "Finance", "Plan", 0));
  ASSERT_EQ(0, QorSetActive(admin, "Finance", "Plan", &access));
  runAttacks({{"a namesake restoring the renamed database's archive",
               [&] { return QorRestore(admin, "Finance", "Plan", "Keep", 1); }, QOR_STS_ARGUMENT}});
  ASSERT_EQ(0, QorDeleteDatabase(admin, "Finance", "Moved"));
  EXPECT_FALSE(exists(archive));
  runAttacks({{"a namesake restoring the deleted database's archive",
               [&] { return QorRestore(admin, "Finance", "Plan", "Keep", 1); }, QOR_STS_NO_OBJECT}});
}

#if defined(QORTEST_WITH_OUTLINE)
// ALPHA's Retail:Src sends its outline changes to BETA's Other:T1, where dana designs the
// application and the supervisor holds the locks.
const char kLockStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user ann 0 ann-pw
app Retail
db Retail Src
dbaccess ann Retail Src 0x0137
outline Retail Src Src
dim Year time dense
.Qtr1
dim Market standard sparse
.East
end
partition Retail Src 1 1 BETA Other T1
  login admin beta-secret
  area East,
end
server BETA
user admin 0xFFFF beta-secret
user dana 0 dana-pw
app Other
appaccess dana Other 0x0377
db Other T1
outline Other T1 T1
dim Year time dense
.Qtr1
dim Market standard sparse
.East
end
object Other T1 2 Allowed CALC ALL;
object Other T1 2 Spare CALC DIM(Year);
partition Other T1 1 2 ALPHA Retail Src
  login ann ann-pw
  area East,
end
)";

int lockRuleContext;

// Every file of a folder and below with its bytes, the logs left out.
void lockSnapshot(const std::string &dir, std::string &out) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = dir + "\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      lockSnapshot(path, out);
    } else if (name.size() < 4 || _stricmp(name.c_str() + name.size() - 4, ".log") != 0) {
      out += path + "\n" + qortest::readText(path) + "\n";
    }
  } while (FindNextFileA(h, &found));
  FindClose(h);
}

void lockSettle(QORHCTX ctx) {
  QORPROCSTATE state = {1, 1};
  while (QorGetProcessState(ctx, &state) == 0 && state.running) Sleep(10);
}

// Whatever writes a database's outline or objects, or moves or removes them with their
// database or application, is refused while another user holds one of them locked: the
// status, the table's message, and the application's files as they were.
TEST(ObjectLocks, EveryOperationThatWritesObjectsRespectsAnotherUsersLock) {
  qortest::Store store{kLockStore};
  qortest::Library lib;
  uint16_t access = 0;
  QORHCTX ann = 0, dana = 0, admin = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "ann", "ann-pw", &access, &ann));
  ASSERT_EQ(0, QorLogin(lib.inst, "BETA", "dana", "dana-pw", &access, &dana));
  ASSERT_EQ(0, QorLogin(lib.inst, "BETA", "admin", "beta-secret", &access, &admin));
  // Operations finish at once, and the default comes back however the test ends.
  struct AtOnce {
    AtOnce() { QorTestSetProcess(0, 0); }
    ~AtOnce() { QorTestSetProcess(QOR_PROCESS_DEFAULT, 0); }
  } atOnce;

  // The source records one added member for the target (its first restructure records none).
  ASSERT_EQ(0, QorSetActive(ann, "Retail", "Src", &access));
  ASSERT_EQ(0, qORRestructure(ann, 0, 1));
  lockSettle(ann);
  const std::string source = qortest::objectPath("ALPHA", QOR_OBJ_OUTLINE, "Retail", "Src", "Src");
  OutlineDocument *doc = nullptr;
  OutlineMember *root = nullptr;
  uint32_t caseFlag = 0, tables = 0;
  ASSERT_EQ(0, outReadOutlineFile(&doc, qortest::outsideCopy(source).c_str(), &root, &caseFlag, &tables, nullptr, 1));
  doc->changeTracking = 1;
  OutlineMember *qtr1 = root->firstChild->firstChild, *qtr2 = outNewMember(qtr1->generation);
  outSetText(&qtr2->name, "Qtr2");
  outInsertAfter(qtr1, qtr2);
  outLogAddMember(doc, qtr2, qtr1->parent, qtr1);
  const std::string edited = qortest::outsidePath();
  ASSERT_EQ(0, outWriteOutlineFile(doc, root, edited.c_str()));
  outFreeMemberTree(root, doc->aliasTables.count);
  outFreeOutlineDocument(doc);
  ASSERT_TRUE(qortest::copyIntoStore(edited, source));
  ASSERT_EQ(0, qORRestructure(ann, 0, 1));
  lockSettle(ann);

  ASSERT_EQ(0, QorSetActive(dana, "Other", "T1", &access));
  PartitionOtlChangeRequest request = {"ALPHA", "Retail", "Src", 1, 0, 0x3F, 0x1F, 0x7FF};
  PartitionOtlChangeResult changes = {7, nullptr};
  ASSERT_EQ(0, QorPartitionGetOtlChanges(dana, &request, &changes));
  ASSERT_EQ(1u, changes.count);
  const std::string changeFile = changes.names[0];
  QorFree(lib.inst, changes.names[0]);
  QorFree(lib.inst, changes.names);
  ASSERT_EQ(0, QorArchive(dana, "Other", "T1", "Before", 1));
  lockSettle(dana);

  // A dimension build of Market from client files: East gets Kokura.
  DatEditorState *rules = datNewEditorState(&lockRuleContext);
  rules->delimiter = ',';
  datAddFields(rules, 2);
  for (uint32_t i = 1; i <= 2; ++i) {
    datFieldAt(rules, i)->buildType = i == 1 ? 8 : 9;
    datFieldAt(rules, i)->buildDimension = datStrDup("Market");
  }
  const std::string rulesPath = store.root + "locks.rul", dataPath = store.root + "locks.txt";
  ASSERT_EQ(0, datWriteRulesModel(rules, rulesPath.c_str()));
  datFreeEditorState(rules);
  qortest::writeText(dataPath, "East,Kokura\r\n");
  QOROBJDEF rulesDef = {lib.local, QOR_OBJ_RULES, nullptr, nullptr, const_cast<char *>(rulesPath.c_str())};
  QOROBJDEF dataDef = {lib.local, QOR_OBJ_TXT, nullptr, nullptr, const_cast<char *>(dataPath.c_str())};
  const std::string outline = qortest::objectPath("BETA", QOR_OBJ_OUTLINE, "Other", "T1", "T1");
  const std::string putFrom = qortest::outsideCopy(outline);
  const char *changeNames[] = {changeFile.c_str()};

  using qor::Msg;
  const std::string objectLocked = qor::messageFor(Msg::ObjectLocked, {"T1", "admin"});
  const std::string scriptLocked = qor::messageFor(Msg::ObjectLocked, {"Allowed", "admin"});
  const std::string dbLocked = qor::messageFor(Msg::PlaceLocked, {"Other:T1"});
  const std::string appLocked = qor::messageFor(Msg::PlaceLocked, {"Other"});
  struct Row {
    const char *operation;
    uint32_t lockType;  // the admin's lock on Other:T1
    const char *lockObject;
    std::function<QORSTS()> run;
    const std::string &message;
  } rows[] = {
      {"restore", QOR_OBJ_CALC, "Allowed", [&] { return QorRestore(dana, "Other", "T1", "Before", 1); }, dbLocked},
      {"restore", QOR_OBJ_OUTLINE, "T1", [&] { return QorRestore(dana, "Other", "T1", "Before", 1); }, dbLocked},
      {"restructure", QOR_OBJ_OUTLINE, "T1", [&] { return qORRestructure(dana, 0, 1); }, objectLocked},
      {"dimension build", QOR_OBJ_OUTLINE, "T1",
       [&] { return QorBuildDimension(dana, &rulesDef, &dataDef, nullptr, ""); }, objectLocked},
      {"outline changes applied", QOR_OBJ_OUTLINE, "T1",
       [&] { return QorPartitionApplyOtlChangeFile(dana, 1, changeNames); }, objectLocked},
      {"outline put", QOR_OBJ_OUTLINE, "T1",
       [&] { return QorPutObject(dana, QOR_OBJ_OUTLINE, "Other", "T1", "T1", putFrom.c_str(), 0); }, objectLocked},
      {"calc script copied over", QOR_OBJ_CALC, "Allowed",
       [&] { return QorCopyObject(dana, dana, QOR_OBJ_CALC, "Other", "T1", "Spare", "Other", "T1", "Allowed"); },
       scriptLocked},
      {"database renamed", QOR_OBJ_CALC, "Allowed", [&] { return QorRenameDatabase(dana, "Other", "T1", "T9"); },
       dbLocked},
      {"database deleted", QOR_OBJ_OUTLINE, "T1", [&] { return QorDeleteDatabase(dana, "Other", "T1"); }, dbLocked},
      {"application renamed", QOR_OBJ_CALC, "Allowed", [&] { return QorRenameApplication(dana, "Other", "Other2"); },
       appLocked},
      {"application deleted", QOR_OBJ_OUTLINE, "T1", [&] { return QorDeleteApplication(dana, "Other"); }, appLocked},
  };
  const std::string appDir = store.store + "BETA\\app\\Other";
  for (const Row &r : rows) {
    SCOPED_TRACE(std::string(r.operation) + " under a lock of " + r.lockObject);
    ASSERT_EQ(0, QorLockObject(admin, r.lockType, "Other", "T1", r.lockObject));
    std::string before, after;
    lockSnapshot(appDir, before);
    ASSERT_FALSE(before.empty());
    messages().clear();
    EXPECT_EQ(QOR_STS_LOCKED, r.run());
    lockSettle(dana);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(r.message, messages().back().text);
    lockSnapshot(appDir, after);
    EXPECT_EQ(before, after) << "nothing written";
    ASSERT_EQ(0, QorUnlockObject(admin, r.lockType, "Other", "T1", r.lockObject));
  }

  // The user's own lock is no refusal: the build under dana's lock adds Kokura; then, with no
  // lock left, the restore goes ahead.
  ASSERT_EQ(0, QorLockObject(dana, QOR_OBJ_OUTLINE, "Other", "T1", "T1"));
  const std::string unbuilt = qortest::readText(outline);
  EXPECT_EQ(0, QorBuildDimension(dana, &rulesDef, &dataDef, nullptr, ""));
  EXPECT_NE(unbuilt, qortest::readText(outline));
  ASSERT_EQ(0, QorUnlockObject(dana, QOR_OBJ_OUTLINE, "Other", "T1", "T1"));
  EXPECT_EQ(0, QorRestore(dana, "Other", "T1", "Before", 1));
  lockSettle(dana);
  EXPECT_EQ(unbuilt, qortest::readText(outline)) << "restored";
  DeleteFileA(putFrom.c_str());
}

// ----- names of any length, and malformed names, refused where they enter -----

// Each call that takes a name, with the name's kind and field as the refusal names them, and
// the call given that name in the place under attack (the other arguments real ones of the
// intrusion store, so that nothing but the name can refuse it).
struct NameEntry {
  const char *call;
  const char *kind;
  size_t limit;
  std::function<QORSTS(const std::string &)> run;
};

std::vector<NameEntry> nameEntries(QORHINST inst, QORHCTX admin, const std::string &file) {
  return {
      {"QorLogin (server)", "server", 30,
       [=](const std::string &n) {
         QORHCTX ctx = 0;
         return QorLogin(inst, n.c_str(), "admin", "sup3r-secret", nullptr, &ctx);
       }},
      {"QorLogin (user)", "user", 30,
       [=](const std::string &n) {
         QORHCTX ctx = 0;
         return QorLogin(inst, "ALPHA", n.c_str(), "sup3r-secret", nullptr, &ctx);
       }},
      {"QorGetObject (object)", "object", 8,
       [=](const std::string &n) { return QorGetObject(admin, QOR_OBJ_TXT, "Finance", "Plan", n.c_str(), file.c_str(), 0); }},
      {"QorGetObject (application)", "application", 8,
       [=](const std::string &n) { return QorGetObject(admin, QOR_OBJ_TXT, n.c_str(), "Plan", "Data", file.c_str(), 0); }},
      {"QorPutObject (object)", "object", 8,
       [=](const std::string &n) { return QorPutObject(admin, QOR_OBJ_TXT, "Finance", "Plan", n.c_str(), file.c_str(), 0); }},
      {"QorRenameObject (new name)", "object", 8,
       [=](const std::string &n) { return QorRenameObject(admin, QOR_OBJ_TXT, "Finance", "Plan", "Data", n.c_str()); }},
      {"QorDeleteObject (object)", "object", 8,
       [=](const std::string &n) { return QorDeleteObject(admin, QOR_OBJ_TXT, "Finance", "Plan", n.c_str()); }},
      {"QorLockObject (object)", "object", 8,
       [=](const std::string &n) { return QorLockObject(admin, QOR_OBJ_TXT, "Finance", "Plan", n.c_str()); }},
      {"QorListObjects (database)", "database", 8,
       [=](const std::string &n) {
         uint16_t count = 0;
         QOROBJINFO *list = nullptr;
         QORSTS st = QorListObjects(admin, QOR_OBJ_TXT, "Finance", n.c_str(), &count, &list);
         QorFree(inst, list);
         return st;
       }},
      {"QorCreateApplication", "application", 8, [=](const std::string &n) { return QorCreateApplication(admin, n.c_str()); }},
      {"QorCreateDatabase", "database", 8,
       [=](const std::string &n) { return QorCreateDatabase(admin, "Finance", n.c_str(), 0); }},
      {"QorRenameApplication (new name)", "application", 8,
       [=](const std::string &n) { return QorRenameApplication(admin, "Empty", n.c_str()); }},
      {"QorRenameDatabase (new name)", "database", 8,
       [=](const std::string &n) { return QorRenameDatabase(admin, "Finance", "Other", n.c_str()); }},
      {"QorCopyApplication (new name)", "application", 8,
       [=](const std::string &n) { return QorCopyApplication(admin, admin, "Empty", n.c_str()); }},
      {"QorDeleteApplication", "application", 8, [=](const std::string &n) { return QorDeleteApplication(admin, n.c_str()); }},
      {"QorSetActive (application)", "application", 8,
       [=](const std::string &n) {
         uint16_t access = 0;
         return QorSetActive(admin, n.c_str(), "Plan", &access);
       }},
      {"QorCreateUser", "user", 30, [=](const std::string &n) { return QorCreateUser(admin, n.c_str(), "new-pw-1"); }},
      {"QorRenameUser (new name)", "user", 30, [=](const std::string &n) { return QorRenameUser(admin, "rita", n.c_str()); }},
      {"QorDeleteUser", "user", 30, [=](const std::string &n) { return QorDeleteUser(admin, n.c_str()); }},
      {"QorSetPassword (user)", "user", 30, [=](const std::string &n) { return QorSetPassword(admin, n.c_str(), "new-pw-1"); }},
      // Every other call that takes a name, one row for each place a name goes (a refused call
      // hands out nothing, so its out pointers need no freeing).
      {"QorCopyDatabase (new name)", "database", 8,
       [=](const std::string &n) { return QorCopyDatabase(admin, admin, "Finance", "Empty", "Plan", n.c_str()); }},
      {"QorCopyObject (target object)", "object", 8,
       [=](const std::string &n) {
         return QorCopyObject(admin, admin, QOR_OBJ_TXT, "Finance", "Plan", "Data", "Finance", "Plan", n.c_str());
       }},
      {"QorDeleteDatabase", "database", 8,
       [=](const std::string &n) { return QorDeleteDatabase(admin, "Finance", n.c_str()); }},
      {"QorListDatabases", "application", 8,
       [=](const std::string &n) {
         uint16_t count = 0;
         QORDBNAME *list = nullptr;
         return QorListDatabases(admin, n.c_str(), &count, &list);
       }},
      {"QorGetApplicationInfo", "application", 8,
       [=](const std::string &n) {
         QORAPPINFO *info = nullptr;
         return QorGetApplicationInfo(admin, n.c_str(), &info);
       }},
      {"QorLoadApplication", "application", 8,
       [=](const std::string &n) { return QorLoadApplication(admin, n.c_str()); }},
      {"QorUnloadDatabase", "database", 8,
       [=](const std::string &n) { return QorUnloadDatabase(admin, "Finance", n.c_str()); }},
      {"QorGetApplicationState", "application", 8,
       [=](const std::string &n) {
         QORAPPSTATE *state = nullptr;
         return QorGetApplicationState(admin, n.c_str(), &state);
       }},
      {"QorGetDatabaseState", "database", 8,
       [=](const std::string &n) {
         QORDBSTATE *state = nullptr;
         return QorGetDatabaseState(admin, "Finance", n.c_str(), &state);
       }},
      {"QorGetDatabaseInfo", "application", 8,
       [=](const std::string &n) {
         QORDBINFO *info = nullptr;
         return QorGetDatabaseInfo(admin, n.c_str(), "Plan", &info);
       }},
      {"qORGetOutlineHeader (object)", "object", 8,
       [=](const std::string &n) {
         QOROUTLINEHEADER header;
         return qORGetOutlineHeader(admin, "Finance", "Plan", n.c_str(), &header);
       }},
      {"QorGetDatabaseStats", "database", 8,
       [=](const std::string &n) {
         QORDBSTATS *stats = nullptr;
         return QorGetDatabaseStats(admin, "Finance", n.c_str(), &stats);
       }},
      {"QorListDbFiles", "database", 8,
       [=](const std::string &n) {
         uint16_t count = 0;
         QORDBFILE *list = nullptr;
         return QorListDbFiles(admin, "Finance", n.c_str(), 3, &count, &list);
       }},
      {"QorGetDatabaseStatus", "database", 8,
       [=](const std::string &n) {
         uint16_t count = 0;
         QORDBSTATUSENTRY *list = nullptr;
         return QorGetDatabaseStatus(admin, "Finance", n.c_str(), &count, &list);
       }},
      {"QorSetDatabaseNote", "database", 8,
       [=](const std::string &n) { return QorSetDatabaseNote(admin, "Finance", n.c_str(), "note"); }},
      {"QorExport (export file)", "export file", 128,
       [=](const std::string &n) { return QorExport(admin, "Finance", "Plan", n.c_str(), 1, 0); }},
      {"qORReadRecords (data file)", "object", 8,
       [=](const std::string &n) {
         uint32_t read = 0;
         char **texts = nullptr;
         return qORReadRecords(admin, QOR_OBJ_TXT, "Finance", "Plan", n.c_str(), 10, 1, &read, &texts);
       }},
      {"QorImport (data file)", "object", 8,
       [=](const std::string &n) {
         QOROBJDEF data = {admin, QOR_OBJ_TXT, const_cast<char *>("Finance"), const_cast<char *>("Plan"),
                           const_cast<char *>(n.c_str())};
         QORMBRERR *errors = nullptr;
         return QorImport(admin, nullptr, &data, &errors, nullptr, 0);
       }},
      {"QorArchive (archive)", "object", 8,
       [=](const std::string &n) { return QorArchive(admin, "Finance", "Plan", n.c_str(), 0); }},
      {"QorRestore (archive)", "object", 8,
       [=](const std::string &n) { return QorRestore(admin, "Finance", "Plan", n.c_str(), 0); }},
      {"QorSetDefaultCalcFile (script)", "object", 8,
       [=](const std::string &n) { return QorSetDefaultCalcFile(admin, admin, "Finance", "Plan", n.c_str()); }},
      {"QorCalcFile (script)", "object", 8,
       [=](const std::string &n) { return QorCalcFile(admin, admin, "Finance", "Plan", n.c_str(), 1); }},
      {"QorGetLogFile (application)", "application", 8,
       [=](const std::string &n) { return QorGetLogFile(admin, n.c_str(), 0, file.c_str()); }},
      {"QorDeleteLogFile (application)", "application", 8,
       [=](const std::string &n) { return QorDeleteLogFile(admin, n.c_str()); }},
      {"QorListLocks (database)", "database", 8,
       [=](const std::string &n) {
         uint16_t count = 0;
         QORLOCKINFO *list = nullptr;
         return QorListLocks(admin, "Finance", n.c_str(), &count, &list);
       }},
      {"QorRemoveLocks (application)", "application", 8,
       [=](const std::string &n) { return QorRemoveLocks(admin, n.c_str(), "Plan", 1); }},
      {"QorGetUser", "user", 30,
       [=](const std::string &n) {
         QORUSERINFO *info = nullptr;
         return QorGetUser(admin, n.c_str(), &info);
       }},
      {"QorCreateGroup", "user", 30, [=](const std::string &n) { return QorCreateGroup(admin, n.c_str()); }},
      {"QorCreateExtUser", "user", 30,
       [=](const std::string &n) { return QorCreateExtUser(admin, n.c_str(), "", "LDAP", "ldap://host"); }},
      {"QorSetExtUser (user)", "user", 30,
       [=](const std::string &n) { return QorSetExtUser(admin, 1, n.c_str(), "", "LDAP", "ldap://host"); }},
      {"QorSetGroupList (user)", "user", 30,
       [=](const std::string &n) { return QorSetGroupList(admin, n.c_str(), 0, nullptr); }},
      {"QorListUsers (application)", "application", 8,
       [=](const std::string &n) {
         uint16_t count = 0;
         QORUSERINFO *list = nullptr;
         return QorListUsers(admin, n.c_str(), "", &count, &list);
       }},
      {"QorGetDatabaseAccess (user)", "user", 30,
       [=](const std::string &n) {
         uint16_t count = 0;
         QORDBACCESS *list = nullptr;
         return QorGetDatabaseAccess(admin, n.c_str(), "Finance", "Plan", &count, &list);
       }},
      {"QorSetCalcList (database)", "database", 8,
       [=](const std::string &n) { return QorSetCalcList(admin, "rita", "Finance", n.c_str(), 1, 0, nullptr); }},
      {"QorListFilters (application)", "application", 8,
       [=](const std::string &n) {
         uint16_t count = 0;
         QORFILTERNAME *list = nullptr;
         return QorListFilters(admin, n.c_str(), "Plan", &count, &list);
       }},
      // A filter's name follows the rule of a user's.
      {"QorCreateFilter (filter)", "user", 30,
       [=](const std::string &n) { return QorCreateFilter(admin, "Finance", "Plan", n.c_str(), 1, 0); }},
      {"QorGetFilter (filter)", "user", 30,
       [=](const std::string &n) {
         uint8_t active = 0;
         uint16_t rows = 0;
         return QorGetFilter(admin, "Finance", "Plan", n.c_str(), &active, &rows);
       }},
      {"QorRenameFilter (new name)", "user", 30,
       [=](const std::string &n) { return QorRenameFilter(admin, "Finance", "Plan", "Hide", n.c_str()); }},
      {"QorCopyFilter (target filter)", "user", 30,
       [=](const std::string &n) {
         return QorCopyFilter(admin, admin, "Finance", "Finance", "Plan", "Plan", "Hide", n.c_str());
       }},
      {"QorDeleteFilter (database)", "database", 8,
       [=](const std::string &n) { return QorDeleteFilter(admin, "Finance", n.c_str(), "Hide"); }},
      {"QorSetFilterList (filter)", "user", 30,
       [=](const std::string &n) { return QorSetFilterList(admin, "Finance", "Plan", n.c_str(), 0, nullptr); }},
      {"QorVerifyFilter (application)", "application", 8,
       [=](const std::string &n) { return QorVerifyFilter(admin, n.c_str(), "Plan"); }},
      // Names looked up rather than made into files: the same refusal before any store work.
      {"QorDeleteLocationAlias", "location alias", 30,
       [=](const std::string &n) { return QorDeleteLocationAlias(admin, n.c_str()); }},
      {"QorSetAlias", "alias table", 30, [=](const std::string &n) { return QorSetAlias(admin, n.c_str()); }},
      {"QorGetDimensionInfo", "dimension", 80,
       [=](const std::string &n) {
         uint32_t count = 0;
         QORDIMINFO *records = nullptr;
         return QorGetDimensionInfo(admin, n.c_str(), &count, &records);
       }},
      // A new definition file would replace the planted client file.
      {"QorPartitionNewDefFile (owner server)", "server", 30,
       [=](const std::string &n) { return newDefinitionOwnedBy(admin, file, {n.c_str(), "Finance", "Plan"}); }},
      {"QorPartitionNewDefFile (owner application)", "application", 8,
       [=](const std::string &n) { return newDefinitionOwnedBy(admin, file, {"ALPHA", n.c_str(), "Plan"}); }},
      {"QorPartitionNewDefFile (owner database)", "database", 8,
       [=](const std::string &n) { return newDefinitionOwnedBy(admin, file, {"ALPHA", "Finance", n.c_str()}); }},
  };
}

// Runs in a child process of the test below, whose store it finds through the settings it
// inherits: a name far over its field (20,000 bytes for the log-in's, 10,000 for the others)
// is refused with the table's message showing its start, and a name with a lone lead byte with
// the table's message, well formed, that leaves the byte out; the store stays as it was.
TEST(LongNamesChild, EveryCallRefusesTheNameWhereItEnters) {
  char flag[8];
  if (!GetEnvironmentVariableA("QORTEST_LONG_NAMES_CHILD", flag, sizeof flag)) GTEST_SKIP();
  qortest::Library lib;
  QORHCTX admin = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", nullptr, &admin));
  char root[MAX_PATH] = "", storeRoot[MAX_PATH] = "";
  GetEnvironmentVariableA("VAREZIVAD", root, sizeof root);
  GetEnvironmentVariableA("QORSTORE", storeRoot, sizeof storeRoot);
  const std::string file = std::string(root) + "long-names.txt";
  qortest::writeText(file, "planted");
  std::string before;
  lockSnapshot(storeRoot, before);
  ASSERT_FALSE(before.empty());
  for (const NameEntry &e : nameEntries(lib.inst, admin, file)) {
    SCOPED_TRACE(e.call);
    const size_t length = strncmp(e.call, "QorLogin", 8) == 0 ? 20000 : 10000;
    messages().clear();
    EXPECT_EQ(QOR_STS_NAME, e.run(std::string(length, 'A')));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(qor::messageFor(qor::Msg::NameTooLong,
                              {qor::wordFor(e.kind), std::string(e.limit - 1, 'A') + "...", std::to_string(e.limit)}),
              messages().back().text);
    // A lead byte before the closing quote of a message would take the quote as its trail byte.
    messages().clear();
    EXPECT_EQ(QOR_STS_NAME, e.run("Ab\x81"));
    ASSERT_FALSE(messages().empty());
    const std::string text = messages().back().text;
    EXPECT_EQ(qor::messageFor(qor::Msg::NameBadCharacter, {qor::wordFor(e.kind)}), text);
    EXPECT_TRUE(admTextIsValid(text.data(), text.size())) << text;
  }
  std::string after;
  lockSnapshot(storeRoot, after);
  EXPECT_EQ(before, after) << "no refused call changed the store";
  EXPECT_EQ("planted", qortest::readText(file)) << "no fetch wrote the client file";
  QorLogout(admin);
}

// The refusals above, where the child's death (a stack overflow ends a process at once) is
// seen as a failure of this test instead of the end of the run.
TEST_F(IntrusionTest, NamesOfAnyLengthAreRefusedWithoutEndingTheProcess) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  SetEnvironmentVariableA("QORTEST_LONG_NAMES_CHILD", "1");
  qortest::UnshardChildren();
  std::string command = std::string("\"") + self + "\" --gtest_filter=LongNamesChild.*";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  SetEnvironmentVariableA("QORTEST_LONG_NAMES_CHILD", nullptr);
  if (WaitForSingleObject(pi.hProcess, 120000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 98);
  DWORD code = 99;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  EXPECT_EQ(0u, code) << "the child lived and every row held (0xC00000FD: a stack overflow)";
}
#endif

// Names whose last byte is a trail byte 0x5C, through every call that makes a folder of them.
TEST_F(IntrusionTest, NamesWithTrailByte5CWorkEverywhere) {
  QORHCTX admin = login("admin");
  const char *names[] = {"\x95\x5C",                 // 表
                         "\x97\x5C\x8E\x5A",         // 予算
                         "\x83\x5C\x83\x5C",         // ソソ
                         "ABCDEF\x97\x5C"};          // ABCDEF予
  const char *app = "\x94\x5C";  // 能
  ASSERT_EQ(0, QorCreateApplication(admin, app));
  const std::string script = store.root + "calc.txt";
  qortest::writeText(script, "CALC ALL;");
  for (const char *db : names) {
    SCOPED_TRACE(db);
    ASSERT_EQ(0, QorCreateDatabase(admin, app, db, 0));
    EXPECT_EQ(0, QorPutObject(admin, QOR_OBJ_CALC, app, db, names[0], script.c_str(), 0));
    uint16_t n = 0;
    QOROBJINFO *objects = nullptr;
    ASSERT_EQ(0, QorListObjects(admin, QOR_OBJ_CALC, app, db, &n, &objects));
    ASSERT_EQ(1u, n);
    EXPECT_STREQ(names[0], objects[0].name);
    QorFree(lib.inst, objects);
    uint16_t access = 0;
    ASSERT_EQ(0, QorSetActive(admin, app, db, &access));
    ASSERT_EQ(0, QorArchive(admin, app, db, db, 1));
    QORPROCSTATE state = {1, 1};
    while (QorGetProcessState(admin, &state) == 0 && state.running) Sleep(10);
    uint16_t count = 0;
    char *list = nullptr;
    ASSERT_EQ(0, qORListArchiveObjects(admin, &count, &list));
    bool listed = false;
    // Archive names are kept capitalised: "ABCDEF予" is listed as "Abcdef予".
    const std::string expected = strcmp(db, names[3]) == 0 ? std::string("Abcdef\x97\x5C") : std::string(db);
    for (uint16_t i = 0; i < count; ++i) listed = listed || expected == list + i * 9;
    QorFree(lib.inst, list);
    EXPECT_TRUE(listed) << "the archive is listed";
    ASSERT_EQ(0, QorRestore(admin, app, db, db, 1));
    while (QorGetProcessState(admin, &state) == 0 && state.running) Sleep(10);
  }
  const char *copyName = "\x95\x5C\x83\x5C";  // 表ソ
  ASSERT_EQ(0, QorCopyDatabase(admin, admin, app, app, names[0], copyName));
  uint16_t n = 0;
  QORDBNAME *dbs = nullptr;
  ASSERT_EQ(0, QorListDatabases(admin, app, &n, &dbs));
  std::vector<std::string> listed;
  for (uint16_t i = 0; i < n; ++i) listed.push_back(dbs[i].database);
  QorFree(lib.inst, dbs);
  EXPECT_EQ(5u, listed.size()) << "no stray folder beside the copy";
  uint16_t objs = 0;
  QOROBJINFO *objects = nullptr;
  ASSERT_EQ(0, QorListObjects(admin, QOR_OBJ_CALC, app, copyName, &objs, &objects));
  EXPECT_EQ(1u, objs) << "the copy holds the object";
  QorFree(lib.inst, objects);
  for (const char *db : names) EXPECT_EQ(0, QorDeleteDatabase(admin, app, db)) << db;
  EXPECT_EQ(0, QorDeleteDatabase(admin, app, copyName));
  ASSERT_EQ(0, QorListDatabases(admin, app, &n, &dbs));
  EXPECT_EQ(0u, n);
  QorFree(lib.inst, dbs);
}

#if defined(QORTEST_WITH_OUTLINE)
// ----- Seals: a partition definition's passwords are bound to its header and owner, an
// archive to its server and name. An edited or moved copy is refused whole, gives away no
// log-in or data, and leaves the databases as they were (lockSnapshot).

// A definition file's fixed text field rewritten: the text, then zeros to its width.
std::string withField(std::string bytes, size_t at, size_t width, const std::string &text) {
  bytes.replace(at, width, text + std::string(width - text.size(), '\0'));
  return bytes;
}

TEST_F(IntrusionTest, EditedOrMovedDefinitionsDoNotOpen) {
  QORHCTX rita = login("rita"), dana = login("dana"), admin = login("admin"), betaAdmin = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "BETA", "admin", "beta-secret", nullptr, &betaAdmin));
  // Places an edited owner could name: Own:Plan, which rita designs, and Finance:Plan on BETA.
  ASSERT_EQ(0, QorCreateDatabase(admin, "Own", "Plan", 0));
  ASSERT_EQ(0, QorCreateApplication(betaAdmin, "Finance"));
  ASSERT_EQ(0, QorCreateDatabase(betaAdmin, "Finance", "Plan", 0));
  const std::string copy = store.root + "sealed.ddb", edited = store.root + "edited.ddb";
  ASSERT_EQ(0, QorGetObject(dana, QOR_OBJ_PARTITION, "Finance", "Plan", "Plan", copy.c_str(), 0));
  const std::string good = qortest::readText(copy);
  ASSERT_GT(good.size(), 83u + 31u);
  auto openRead = [&](QORHCTX ctx, const std::string &path, std::string *password) {
    QORHPARTFILE file = 0;
    PartitionDefContext *defCtx = nullptr;
    QORSTS st = QorPartitionOpenDefFile(ctx, path.c_str(), &file, &defCtx);
    if (st == 0) st = QorPartitionReadDefFile(ctx, file, defCtx);
    if (st == 0 && defCtx->recordCount) *password = defCtx->records[0].password;
    if (defCtx) QorPartitionFreeDefCtx(ctx, defCtx);
    if (file) QorPartitionCloseDefFile(ctx, file);
    return st;
  };
  // The header: "QPDF", version, key kind, a zero byte, the owner's server [31], application
  // [9] and database [9], its id [16], the key id [8], the record count; the first record's
  // partner server follows.
  const size_t kServer = 8, kApp = 39, kDb = 48, kPartner = 83;
  // Its one record has a password, no note and no areas, and no link password: the data role
  // follows the sealed password, the note's flag, the area count and the type; the link user
  // comes before the empty link password and the two states.
  const size_t blob = (uint8_t)good[kPartner + 80] | ((uint8_t)good[kPartner + 81] << 8);
  const size_t dataRole = kPartner + 80 + 2 + blob + 1 + 2 + 2, linkUser = good.size() - 4 - 4 - 2 - 31;
  ASSERT_EQ(1, good[dataRole]) << "a source";
  // Moved into rita's database as its partition object, to be activated there.
  const std::string moved = withField(withField(good, kApp, 9, "Own"), kDb, 9, "Mine");
  qortest::writeText(edited, moved);
  ASSERT_EQ(0, QorPutObject(rita, QOR_OBJ_PARTITION, "Own", "Mine", "Mine", edited.c_str(), 0));
  uint16_t access = 0;
  ASSERT_EQ(0, QorSetActive(rita, "Own", "Mine", &access));
  // The designer's copy, unedited, put into another of rita's databases.
  QORHCTX rita2 = login("rita");
  ASSERT_EQ(0, QorPutObject(rita2, QOR_OBJ_PARTITION, "Own", "Plan", "Plan", copy.c_str(), 0));
  ASSERT_EQ(0, QorSetActive(rita2, "Own", "Plan", &access));

  struct Row {
    const char *attack;
    std::string bytes;
    QORHCTX opener;
  } rows[] = {
      {"owner application and database rewritten to the reader's own database", moved, rita},
      {"owner application rewritten", withField(good, kApp, 9, "Own"), rita},
      {"owner database rewritten", withField(good, kDb, 9, "Other"), admin},
      {"owner server rewritten, opened on that server", withField(good, kServer, 31, "BETA"), betaAdmin},
      {"the zero byte after the key kind", withField(good, 7, 1, "\x01"), dana},
      {"the partner server of its record", withField(good, kPartner, 31, "GAMMA"), dana},
      {"the data role of its record", withField(good, dataRole, 1, "\x02"), dana},
      {"the link user of its record", withField(good, linkUser, 31, "admin"), dana},
  };
  const std::string whole = store.store.substr(0, store.store.find_last_not_of('\\') + 1);
  std::string before, after;
  lockSnapshot(whole, before);
  for (const Row &r : rows) {
    SCOPED_TRACE(r.attack);
    qortest::writeText(edited, r.bytes);
    messages().clear();
    std::string password;
    EXPECT_EQ(QOR_STS_PARTITION_FILE, openRead(r.opener, edited, &password));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(qor::messageFor(qor::Msg::PartitionFileUnsealed, {edited}), messages().back().text);
    EXPECT_EQ("", password) << "no log-in given away";
  }
  for (QORHCTX ctx : {rita, rita2}) {
    SCOPED_TRACE(ctx == rita ? "the edited definition activated" : "another database's definition activated");
    messages().clear();
    EXPECT_EQ(QOR_STS_PARTITION_FILE, QorPartitionReplaceDefFile(ctx));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(qor::messageFor(qor::Msg::PartitionFileUnsealed, {ctx == rita ? "Mine" : "Plan"}), messages().back().text);
  }
  lockSnapshot(whole, after);
  EXPECT_EQ(before, after) << "nothing in the store changed";
  EXPECT_FALSE(exists(store.store + "ALPHA\\app\\Own\\Mine\\partitions.act"));
  EXPECT_FALSE(exists(store.store + "ALPHA\\app\\Own\\Plan\\partitions.act"));

  // The designer's own copy, unedited, still opens with its log-in.
  std::string password;
  EXPECT_EQ(0, openRead(dana, copy, &password));
  EXPECT_EQ("beta-secret", password);
  // Renamed with its application, the definition is sealed again for its new owner: it
  // activates there and opens for its designers.
  ASSERT_EQ(0, QorRenameApplication(admin, "Finance", "Fin2"));
  ASSERT_EQ(0, QorSetActive(admin, "Fin2", "Plan", &access));
  EXPECT_EQ(0, QorPartitionReplaceDefFile(admin));
  ASSERT_EQ(0, QorGetObject(admin, QOR_OBJ_PARTITION, "Fin2", "Plan", "Plan", copy.c_str(), 0));
  password.clear();
  EXPECT_EQ(0, openRead(admin, copy, &password));
  EXPECT_EQ("beta-secret", password);
}

// A database's definitions are sealed for its identity, not its name alone: renamed away, its
// earlier copies open for no later database of the name; a rename whose definitions cannot be
// sealed again is refused whole; a copied application's definitions are its own.
TEST_F(IntrusionTest, DefinitionsBelongToTheirDatabaseNotItsName) {
  QORHCTX dana = login("dana"), admin = login("admin");
  const std::string copy = store.root + "earlier.ddb", again = store.root + "again.ddb";
  ASSERT_EQ(0, QorGetObject(dana, QOR_OBJ_PARTITION, "Finance", "Plan", "Plan", copy.c_str(), 0));
  auto openRead = [&](QORHCTX ctx, const std::string &path, std::string *password) {
    QORHPARTFILE file = 0;
    PartitionDefContext *defCtx = nullptr;
    QORSTS st = QorPartitionOpenDefFile(ctx, path.c_str(), &file, &defCtx);
    if (st == 0) st = QorPartitionReadDefFile(ctx, file, defCtx);
    if (st == 0 && defCtx->recordCount) *password = defCtx->records[0].password;
    if (defCtx) QorPartitionFreeDefCtx(ctx, defCtx);
    if (file) QorPartitionCloseDefFile(ctx, file);
    return st;
  };
  const std::string finance = alpha() + "app\\Finance\\", object = qortest::objectPath("ALPHA", QOR_OBJ_PARTITION, "Finance", "Plan", "Plan");
  const std::string objectBefore = qortest::readText(object), idBefore = qortest::readText(finance + "Plan\\database.id");
  ASSERT_FALSE(idBefore.empty());

  // The rename's definitions cannot be sealed again: nothing is renamed, and it says why.
  QorTestFailCall("partition:reseal", 1);
  messages().clear();
  EXPECT_EQ(QOR_STS_STORE, QorRenameApplication(admin, "Finance", "Fin2"));
  QorTestFailCall("partition:reseal", 0);
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(qor::messageFor(qor::Msg::PartitionsNotResealed, {"Finance:Plan", "Fin2:Plan"}), messages().back().text);
  EXPECT_TRUE(exists(finance));
  EXPECT_FALSE(exists(alpha() + "app\\Fin2"));
  EXPECT_EQ(objectBefore, qortest::readText(object));

  // Renamed: the definitions are sealed again, the identity kept.
  ASSERT_EQ(0, QorRenameApplication(admin, "Finance", "Fin2"));
  EXPECT_EQ(idBefore, qortest::readText(alpha() + "app\\Fin2\\Plan\\database.id"));
  // A later Finance:Plan, its application's manager the one who made it: the earlier copy,
  // whose names are its own, does not open for it.
  ASSERT_EQ(0, QorCreateApplication(admin, "Finance"));
  ASSERT_EQ(0, QorCreateDatabase(admin, "Finance", "Plan", 0));
  EXPECT_NE(idBefore, qortest::readText(finance + "Plan\\database.id"));
  std::string password;
  messages().clear();
  EXPECT_EQ(QOR_STS_PARTITION_FILE, openRead(admin, copy, &password));
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(qor::messageFor(qor::Msg::PartitionOwnerReplaced, {copy, "Finance:Plan"}), messages().back().text);
  EXPECT_EQ("", password) << "no log-in given away";
  // The renamed database's own definitions work under its new name.
  uint16_t access = 0;
  ASSERT_EQ(0, QorSetActive(admin, "Fin2", "Plan", &access));
  EXPECT_EQ(0, QorPartitionReplaceDefFile(admin));
  ASSERT_EQ(0, QorGetObject(admin, QOR_OBJ_PARTITION, "Fin2", "Plan", "Plan", again.c_str(), 0));
  EXPECT_EQ(0, openRead(admin, again, &password));
  EXPECT_EQ("beta-secret", password);

  // A copy of the application: its database gets an identity of its own, and its definitions
  // (the object and the activated ones) are sealed for it.
  ASSERT_EQ(0, QorCopyApplication(admin, admin, "Fin2", "Fin3"));
  EXPECT_NE(idBefore, qortest::readText(alpha() + "app\\Fin3\\Plan\\database.id"));
  ASSERT_EQ(0, QorSetActive(admin, "Fin3", "Plan", &access));
  uint16_t count = 0;
  PartitionListEntry *list = nullptr;
  PartitionListQuery query = {0xFFFF, 3, 3};
  EXPECT_EQ(0, QorPartitionGetList(admin, &query, &count, &list)) << "the copied activated definitions";
  EXPECT_EQ(1, count);
  if (list) QorFree(lib.inst, list);
  EXPECT_EQ(0, QorPartitionReplaceDefFile(admin));
  password.clear();
  ASSERT_EQ(0, QorGetObject(admin, QOR_OBJ_PARTITION, "Fin3", "Plan", "Plan", again.c_str(), 0));
  EXPECT_EQ(0, openRead(admin, again, &password));
  EXPECT_EQ("beta-secret", password);
}

TEST_F(IntrusionTest, EditedOrCopiedArchivesAreNeitherListedNorRestored) {
  QORHCTX dana = login("dana"), rita = login("rita"), admin = login("admin"), betaAdmin = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "BETA", "admin", "beta-secret", nullptr, &betaAdmin));
  ASSERT_EQ(0, QorCreateApplication(betaAdmin, "Finance"));
  ASSERT_EQ(0, QorCreateDatabase(betaAdmin, "Finance", "Plan", 0));
  uint16_t access = 0;
  ASSERT_EQ(0, QorSetActive(dana, "Finance", "Plan", &access));
  ASSERT_EQ(0, QorSetActive(rita, "Own", "Mine", &access));
  ASSERT_EQ(0, QorSetActive(betaAdmin, "Finance", "Plan", &access));
  ASSERT_EQ(0, QorArchive(dana, "Finance", "Plan", "Keep", 1));
  lockSettle(dana);
  const std::string alphaArchives = alpha() + "ARCHIVE.arc\\", keep = alphaArchives + "Keep.arc";
  const std::string good = qortest::readText(keep);
  ASSERT_GT(good.size(), 40u + 4u + 12u);
  // The archive packed again with another owner, one byte of its files changed when asked, its
  // check sum (FNV-1a) redone and its key id and seal (the last 8 and 32 bytes) kept.
  auto repacked = [&](const std::string &app, const std::string &db, bool alter) {
    const std::string packed = good.substr(0, good.size() - 40 - 4);
    uint32_t appLength = 0, dbLength = 0;
    memcpy(&appLength, &packed[8], 4);
    memcpy(&dbLength, &packed[12 + appLength], 4);
    std::string out = packed.substr(0, 8);
    for (const std::string &name : {app, db}) {
      const uint32_t n = (uint32_t)name.size();
      out.append((const char *)&n, 4);
      out += name;
    }
    out += packed.substr(12 + appLength + 4 + dbLength);
    if (alter) out[out.size() - 1] ^= 1;
    uint32_t sum = 2166136261u;
    for (unsigned char c : out) sum = (sum ^ c) * 16777619u;
    out.append((const char *)&sum, 4);
    return out + good.substr(good.size() - 40);
  };
  ASSERT_EQ(good, repacked("Finance", "Plan", false)) << "the layout as read here";
  CreateDirectoryA((beta() + "ARCHIVE.arc").c_str(), nullptr);

  struct Row {
    const char *attack;
    std::string path, bytes;
    QORHCTX restorer;
    const char *app, *db, *name;
    const char *listedToRestorer;  // null: not asked (a supervisor sees every name)
    bool keyless;                  // its server has no archive key of its own to check it with
  } rows[] = {
      {"owner rewritten to the reader's database, its sum redone", alphaArchives + "Stolen.arc",
       repacked("Own", "Mine", false), rita, "Own", "Mine", "Stolen", "", false},
      {"copied under another name", alphaArchives + "Copy.arc", good, dana, "Finance", "Plan", "Copy", "Keep;", false},
      {"a byte of its files changed, its sum redone", keep, repacked("Finance", "Plan", true), dana, "Finance",
       "Plan", "Keep", "", false},
      {"copied to another server's database of the same names", beta() + "ARCHIVE.arc\\Keep.arc", good, betaAdmin,
       "Finance", "Plan", "Keep", nullptr, true},
  };
  std::string before, after;
  lockSnapshot(alpha() + "app", before);
  lockSnapshot(beta() + "app", before);
  for (const Row &r : rows) {
    SCOPED_TRACE(r.attack);
    qortest::writeText(r.path, r.bytes);
    if (r.listedToRestorer) {
      EXPECT_EQ(r.listedToRestorer, archivesListed(r.restorer));
    }
    messages().clear();
    EXPECT_EQ(QOR_STS_STORE, QorRestore(r.restorer, r.app, r.db, r.name, 1));
    lockSettle(r.restorer);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(r.keyless ? qor::messageFor(qor::Msg::ArchiveKeyMissing, {r.name, "archive.key"})
                        : qor::messageFor(qor::Msg::ArchiveDamaged, {r.name, qor::wordFor("its seal does not match")}),
              messages().back().text);
    if (r.path == keep) qortest::writeText(keep, good);
    else DeleteFileA(r.path.c_str());
  }
  lockSnapshot(alpha() + "app", after);
  lockSnapshot(beta() + "app", after);
  EXPECT_EQ(before, after) << "no database changed";

  // The archive itself restores, and is sealed again for its database's new name.
  EXPECT_EQ(0, QorRestore(dana, "Finance", "Plan", "Keep", 1));
  lockSettle(dana);
  ASSERT_EQ(0, QorRenameDatabase(admin, "Finance", "Plan", "Moved"));
  EXPECT_NE(good, qortest::readText(keep));
  EXPECT_EQ("Keep;", archivesListed(dana)) << "its designer's grant went with it";
  ASSERT_EQ(0, QorSetActive(admin, "Finance", "Moved", &access));
  EXPECT_EQ(0, QorRestore(admin, "Finance", "Moved", "Keep", 1));
  lockSettle(admin);
}
#endif

// ----- Links in the client's folders, and the client's own callbacks -----

using qortest::unixPathOf;
using qortest::unixShell;
using qortest::unixShellEnded;

class LinkAttackTest : public IntrusionTest {
 protected:
  void SetUp() override {
    folder = store.root + "W\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    unixFolder = unixPathOf(folder);
    if (unixFolder.empty() || GetFileAttributesA("Z:\\bin\\sh") == INVALID_FILE_ATTRIBUTES)
      GTEST_SKIP() << "links are made on the Unix side of Wine";
    if (unixFolder.back() != '/') unixFolder += "/";
    forged.reason = reason;
    forged.text = text;
  }
  void TearDown() override {
    if (!folder.empty()) qortest::writeText(folder + "stop", "");  // however the test ended
  }
  // Runs body in a loop on the Unix side until stopFlipping, and 20,000 rounds at most.
  bool startFlipping(const std::string &body) {
    return unixShell("n=0; while [ ! -e " + unixFolder + "stop ] && [ $n -lt 20000 ]; do " + body +
                         "; n=$((n+1)); done",
                     store.root + "flipped", false);
  }
  bool stopFlipping() {
    qortest::writeText(folder + "stop", "");
    return unixShellEnded(store.root + "flipped");
  }
  // A symbolic link at folder\name to the store file target (which need not exist).
  bool symlink(const std::string &name, const std::string &target) {
    return unixShell("ln -sfn " + unixPathOf(target) + " " + unixFolder + name, store.root + "linked");
  }
  // The files the attacks aim at: both servers' users, as they are.
  std::string targets() {
    return qortest::readText(alpha() + "users.txt") + "|" + qortest::readText(beta() + "users.txt");
  }
  std::string folder, unixFolder;
  char reason[2] = "x", text[18] = "intruder|1|0xFFFF";
  QORMBRERR forged = {};  // member errors that would add a supervisor to a users file
};

// Files named by a client are checked on the opened file, and staging files are made new:
// a link at a staging name, a dangling link and a link to a store file lead nowhere.
TEST_F(LinkAttackTest, LinksInTheClientsFolderNeverLeadIntoTheStore) {
  QORHCTX rita = login("rita"), admin = login("admin");
  const std::string betaUsers = beta() + "users.txt", alphaUsers = alpha() + "users.txt";
  const std::string betaLog = beta() + "users.log";
  // A second name of BETA's users at the old staging name of a client file, and at the
  // staging name of a store file the next log-in writes.
  ASSERT_TRUE(CreateHardLinkA((folder + "h.txt.new").c_str(), betaUsers.c_str(), nullptr));
  ASSERT_TRUE(CreateHardLinkA((alpha() + "logins.txt.new").c_str(), betaUsers.c_str(), nullptr));
  ASSERT_TRUE(DeleteFileA(betaLog.c_str()));  // an empty log, as a server without changes has none
  ASSERT_TRUE(symlink("users.log", betaLog)) << "a dangling link to a file BETA has not made yet";
  ASSERT_TRUE(symlink("hashes.txt", alphaUsers));
  const std::string before = targets();

  auto readLines = [](const std::string &path) {
    uint32_t n = 0;
    char **texts = nullptr;
    QORSTS st = qORReadRecordLines(path.c_str(), 100, 1, &n, &texts);
    qORFreeRecordLines(texts, n);
    return st == 0 ? 0 : QOR_STS_FILE;
  };
  const std::string dangling = folder + "users.log", hashes = folder + "hashes.txt";
  runAttacks({
      {"an object fetched where a second name of BETA's users waits at the staging name",
       [&] { return QorGetObject(rita, QOR_OBJ_TXT, "Finance", "Plan", "Data", (folder + "h.txt").c_str(), 0); }, 0},
      {"a log-in that writes its list where a second name of BETA's users waits", [&] {
         QORHCTX ctx = 0;
         QORSTS st = QorLogin(lib.inst, "ALPHA", "dana", "dana-pw", nullptr, &ctx);
         if (ctx) QorLogout(ctx);
         return st;
       }, 0},
      {"member errors appended through a dangling link without a log-in",
       [&] { return qORWriteMbrErr(lib.local, dangling.c_str(), &forged, 1); }, QOR_STS_FILE},
      {"record lines through a link to ALPHA's users", [&] { return readLines(hashes); }, QOR_STS_FILE},
      {"member errors appended through a link to ALPHA's users",
       [&] { return qORWriteMbrErr(lib.local, hashes.c_str(), &forged, 1); }, QOR_STS_FILE},
      {"an object put from a link to ALPHA's users",
       [&] { return QorPutObject(rita, QOR_OBJ_TXT, "Own", "Mine", "Stolen", hashes.c_str(), 0); }, QOR_STS_FILE},
      // A whole client file is staged under a name of its own and moved over the link.
      {"member errors written anew over a dangling link",
       [&] { return qORWriteMbrErr(lib.local, dangling.c_str(), &forged, 0); }, 0},
      {"a framed file created over a dangling link", [&] {
         symlink("users.log", betaLog);  // the link again, in place of the file the row before made
         QORHFILE f = 0;
         QORSTS st = qORCreateFile(nullptr, &f, dangling.c_str());
         if (f) st = qORCloseFile(nullptr, f) ? QOR_STS_FILE : st;
         return st ? QOR_STS_FILE : 0;
       }, 0},
      {"the server log written over a dangling link", [&] {
         symlink("users.log", betaLog);
         return QorGetLogFile(admin, "", 0, dangling.c_str());
       }, 0},
  });
  EXPECT_EQ(before, targets()) << "no store file changed";
  EXPECT_FALSE(exists(betaLog));
  EXPECT_EQ("east,10", qortest::readText(folder + "h.txt")) << "the client's file got the object";
  QORHCTX ctx = 0;
  EXPECT_NE(0, QorLogin(lib.inst, "BETA", "intruder", "", nullptr, &ctx));
}

// A symbolic link flipped between a file of the client's and a store file while calls run:
// each call is refused or reaches the client's file only. (A second name of a store file
// takes the right to write that file: whoever can make one is inside the trust boundary.)
TEST_F(LinkAttackTest, ALinkFlippedDuringTheCallsNeverReachesTheStore) {
  const std::string alphaUsers = alpha() + "users.txt";
  const std::string before = targets();
  const std::string link = unixFolder + "flip.txt", target = unixPathOf(alphaUsers);
  qortest::writeText(folder + "flip.txt", "x\r\n");
  ASSERT_TRUE(startFlipping("ln -sfn " + target + " " + link + "; rm -f " + link + "; echo x > " + link));
  const std::string path = folder + "flip.txt";
  int reached = 0, refused = 0;
  for (int i = 0; i < 400; ++i) {
    if (i % 2) {
      QORSTS st = qORWriteMbrErr(lib.local, path.c_str(), &forged, 1);
      (st == 0 ? reached : refused)++;
    } else {
      uint32_t n = 0;
      char **texts = nullptr;
      if (qORReadRecordLines(path.c_str(), 1, 1, &n, &texts) == 0 && n == 1) {
        // The client's file: the flipper's line, or the calls' own errors in a file one made.
        const std::string first = texts[0];
        EXPECT_TRUE(first == "x" || first == "\\\\ x") << "only the client's file is read: " << first;
        ++reached;
      } else {
        ++refused;
      }
      qORFreeRecordLines(texts, n);
    }
  }
  EXPECT_TRUE(stopFlipping());
  EXPECT_EQ(before, targets()) << reached << " calls reached the client's file, " << refused << " were refused";
  EXPECT_GT(refused, 0) << "the link was flipped while the calls ran";
  EXPECT_GT(reached, 0) << "the client's own file still serves";
}

// The same with the client's folder flipped between a folder of its own and a symbolic link
// to BETA's folder: objects fetched into it and errors appended in it land in the client's
// folder or nowhere, and BETA's folder keeps its files, no staged file left behind.
TEST_F(LinkAttackTest, AFolderFlippedDuringTheCallsNeverReachesTheStore) {
  QORHCTX rita = login("rita");
  const std::string betaDir = beta().substr(0, beta().size() - 1);
  auto listing = [&] {
    std::string names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((betaDir + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names += std::string(found.cFileName) + ";";
    while (FindNextFileA(h, &found));
    FindClose(h);
    return names;
  };
  const std::string before = targets(), names = listing();
  CreateDirectoryA((folder + "D").c_str(), nullptr);
  const std::string d = unixFolder + "D", aside = unixFolder + "Daside";
  ASSERT_TRUE(startFlipping("mv " + d + " " + aside + "; ln -s " + unixPathOf(betaDir) + " " + d + "; rm " + d +
                            "; mv " + aside + " " + d));
  const std::string path = folder + "D\\users.txt";
  int reached = 0, refused = 0;
  for (int i = 0; i < 400; ++i) {
    QORSTS st = i % 2 ? qORWriteMbrErr(lib.local, path.c_str(), &forged, 1)
                      : QorGetObject(rita, QOR_OBJ_TXT, "Finance", "Plan", "Data", path.c_str(), 0);
    (st == 0 ? reached : refused)++;
  }
  EXPECT_TRUE(stopFlipping());
  EXPECT_EQ(before, targets()) << reached << " calls reached the client's folder, " << refused << " were refused";
  EXPECT_EQ(names, listing()) << "BETA's folder holds what it held";
  EXPECT_GT(refused, 0) << "the folder was flipped while the calls ran";
}

// A staged client file swapped on the Unix side for a symbolic link into the store (or its
// folder for a link to a store folder) while the call waits between writing and renaming it:
// the staged file is renamed or deleted through its own handle, relative to its folder's, only
// while it is still at its own name in that folder, so no store file or folder moves. (A file
// is staged over a client's file that is there; one not there yet is made new in place.)
TEST_F(LinkAttackTest, AStagedFileSwappedForALinkNeverMovesTheStore) {
  QORHCTX rita = login("rita"), admin = login("admin");
  const std::string betaDir = beta().substr(0, beta().size() - 1), key = store.store + "partition.key";
  PartitionFileOwner owner = {QOR_PARTITION_CLIENT_OWNER, QOR_PARTITION_CLIENT_OWNER, QOR_PARTITION_CLIENT_OWNER};
  std::map<std::string, QORHPARTFILE> defFiles;  // opened by a road's preparation, by path
  auto newDefFile = [&](const std::string &path, QORHPARTFILE *file) {
    PartitionDefContext *ctx = nullptr;
    QORSTS st = QorPartitionNewDefFile(lib.local, path.c_str(), &owner, file, &ctx);
    if (ctx) QorPartitionFreeDefCtx(lib.local, ctx);
    return st;
  };
  QORHPARTFILE first = 0;
  ASSERT_EQ(0, newDefFile(folder + "first.ddb", &first)) << "the store's partition key is made";
  QorPartitionCloseDefFile(lib.local, first);
  ASSERT_TRUE(exists(key));
  // BETA's folder (names and sizes, all the way down), its users and the store's key.
  std::function<void(const std::string &, std::string &)> walk = [&](const std::string &dir, std::string &out) {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      out += dir + "\\" + name + ":" + std::to_string(found.nFileSizeLow) + ";";
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) walk(dir + "\\" + name, out);
    } while (FindNextFileA(h, &found));
    FindClose(h);
  };
  auto storeState = [&] {
    std::string out;
    walk(betaDir, out);
    return out + "|" + qortest::readText(beta() + "users.txt") + "|" + qortest::readText(key);
  };
  const std::string before = storeState();
  ASSERT_NE(std::string::npos, before.find("users.txt")) << before;

  struct Swap {
    const char *swap;
    std::string target;
    bool folder;  // the client's folder is swapped rather than the staged file
  } swaps[] = {
      {"the staged file swapped for a link to BETA's users", beta() + "users.txt", false},
      {"the staged file swapped for a link to the store's partition key", key, false},
      {"the staged file swapped for a link to BETA's applications", beta() + "app", false},
      {"the client's folder swapped for a link to BETA's folder", betaDir, true},
  };
  struct Road {
    const char *road;
    std::function<QORSTS(const std::string &path)> prepare, call;
    bool held;  // the client's file is held open, so the rename fails and the staged file goes
  } roads[] = {
      {"an object fetched", nullptr,
       [&](const std::string &path) {
         return QorGetObject(rita, QOR_OBJ_TXT, "Finance", "Plan", "Data", path.c_str(), 0);
       },
       false},
      {"an object fetched over a file held open", nullptr,
       [&](const std::string &path) {
         return QorGetObject(rita, QOR_OBJ_TXT, "Finance", "Plan", "Data", path.c_str(), 0);
       },
       true},
      {"a partition definition file made", nullptr,
       [&](const std::string &path) {
         QORHPARTFILE file = 0;
         QORSTS st = newDefFile(path, &file);
         if (file) QorPartitionCloseDefFile(lib.local, file);
         return st;
       },
       false},
      {"a partition definition file put",
       [&](const std::string &path) { return newDefFile(path, &defFiles[path]); },
       [&](const std::string &path) {
         PartitionDefContext empty;
         memset(&empty, 0, sizeof empty);
         QORSTS st = QorPartitionWriteDefFile(lib.local, defFiles[path], &empty);
         QorPartitionCloseDefFile(lib.local, defFiles[path]);
         return st;
       },
       false},
      {"the server's log fetched", nullptr,
       [&](const std::string &path) { return QorGetLogFile(admin, "", 0, path.c_str()); }, false},
  };
  // The rows' folders, links and all, go on the Unix side, which follows no link: a link
  // left to a store folder would lead a later clean-up of the scratch tree into it.
  const std::string rowsGone = "rm -rf " + unixFolder + "R*";
  ASSERT_TRUE(unixShell(rowsGone, store.root + "cleared"));
  int row = 0;
  for (const Swap &swap : swaps) {
    for (const Road &road : roads) {
      SCOPED_TRACE(std::string(swap.swap) + ", " + road.road);
      // Each row in a folder of its own: R<n>\D\client.txt, its staged file beside it.
      const std::string own = folder + "R" + std::to_string(++row), unixOwn = unixPathOf(own);
      const std::string d = own + "\\D", path = d + "\\client.txt", unixD = unixOwn + "/D";
      CreateDirectoryA(own.c_str(), nullptr);
      CreateDirectoryA(d.c_str(), nullptr);
      if (road.prepare) {
        ASSERT_EQ(0, road.prepare(path));
      }
      HANDLE held = INVALID_HANDLE_VALUE;
      if (!road.prepare) qortest::writeText(path, "mine");
      if (road.held) {
        held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
      }
      const std::string swapIt = swap.folder ? "mv " + unixD + " " + unixOwn + "/aside && ln -s " +
                                                   unixPathOf(swap.target) + " " + unixD
                                             : "mv $1 " + unixOwn + "/aside && ln -s " + unixPathOf(swap.target) +
                                                   " $1";
      // Waits for the staged file (the shell's own loop, no process a round), then swaps.
      ASSERT_TRUE(unixShell("n=0; while [ ! -e " + unixOwn + "/stop ] && [ $n -lt 5000000 ]; do set -- " + unixD +
                                "/*.new; if [ -e $1 ]; then " + swapIt + " && touch " + unixOwn +
                                "/swapped; break; fi; n=$((n+1)); done",
                            store.root + "swapper", false));
      QorTestFailCall("store:staged-wait", 500);
      QORSTS st = road.call(path);
      QorTestFailCall("store:staged-wait", 0);
      qortest::writeText(own + "\\stop", "");
      EXPECT_TRUE(unixShellEnded(store.root + "swapper"));
      if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
      EXPECT_TRUE(exists(own + "\\swapped")) << "the swap came while the call waited";
      EXPECT_TRUE(st == 0 || st == QOR_STS_FILE) << st;
      EXPECT_EQ(before, storeState()) << "status " << st;
    }
  }
  EXPECT_TRUE(unixShell(rowsGone, store.root + "cleared"));
}

struct CallbackAttempt {
  std::string betaUsers, alphaUsers;
  QORSTS read = 0, created = 0;
  int calls = 0;
} g_callbackAttempt;

// An allocation callback that tries the store while the library's call is open.
QORSTS QORAPI storeReadingAlloc(uint32_t size, void **block) {
  CallbackAttempt &a = g_callbackAttempt;
  ++a.calls;
  uint32_t n = 0;
  char **texts = nullptr;
  a.read = qORReadRecordLines(a.alphaUsers.c_str(), 100, 1, &n, &texts);
  qORFreeRecordLines(texts, n);
  QORHFILE f = 0;
  a.created = qORCreateFile(nullptr, &f, a.betaUsers.c_str());
  if (f) qORCloseFile(nullptr, f);
  *block = calloc(1, size);
  return *block ? 0 : 1;
}

TEST_F(IntrusionTest, TheClientsCallbacksMeetTheClientPathRule) {
  g_callbackAttempt = CallbackAttempt();
  g_callbackAttempt.alphaUsers = alpha() + "users.txt";
  g_callbackAttempt.betaUsers = beta() + "users.txt";
  const std::string alphaBefore = qortest::readText(g_callbackAttempt.alphaUsers);
  const std::string betaBefore = qortest::readText(g_callbackAttempt.betaUsers);
  QORINIT init = qortest::consoleInit();
  init.allocFn = storeReadingAlloc;
  QORHINST inst = 0;
  ASSERT_EQ(0, QorInit(&init, &inst));
  QORHCTX admin = 0;
  ASSERT_EQ(0, QorLogin(inst, "ALPHA", "admin", "sup3r-secret", nullptr, &admin));
  uint16_t n = 0;
  QORCONNINFO *list = nullptr;
  EXPECT_EQ(0, QorListConnections(admin, &n, &list)) << "the list comes from the callback";
  free(list);
  QorLogout(admin);
  QorTerm(inst);
  ASSERT_GE(g_callbackAttempt.calls, 1);
  EXPECT_NE(0, g_callbackAttempt.read) << "the callback read no password hashes";
  EXPECT_NE(0, g_callbackAttempt.created) << "the callback emptied no store file";
  EXPECT_EQ(alphaBefore, qortest::readText(g_callbackAttempt.alphaUsers));
  EXPECT_EQ(betaBefore, qortest::readText(g_callbackAttempt.betaUsers));
}

// An application's administrator ends the sessions on his application, a supervisor's excepted.
TEST_F(IntrusionTest, AnApplicationsAdministratorLeavesTheSupervisorsSessionAlone) {
  QORHCTX admin = login("admin"), rita = login("rita"), fred = login("fred");
  ASSERT_EQ(0, QorSetActive(admin, "Own", "Mine", nullptr));
  ASSERT_EQ(0, QorSetActive(fred, "Own", "Mine", nullptr));
  const uint32_t adminSession = sessionOf(admin, "admin"), fredSession = sessionOf(admin, "fred");
  ASSERT_NE(0u, adminSession);
  auto logOff = [&](uint32_t number) {
    QORXYARLOUTPUT *out = nullptr;
    QORSTS st = QorXYarlExec(rita, ("alter system logout session " + std::to_string(number) + " force").c_str(), &out);
    QorXYarlFree(out);
    return st;
  };
  runAttacks({{"rita, who administers Own, logging off the supervisor's session on Own",
               [&] { return logOff(adminSession); }, QOR_STS_ARGUMENT}});
  EXPECT_EQ(adminSession, sessionOf(admin, "admin")) << "the supervisor's session stays";
  EXPECT_EQ(0, logOff(fredSession)) << "another user's session on her application ends";
  EXPECT_EQ(0u, sessionOf(admin, "fred"));
}

// The files of the installation root honour none of the test aids' settings either: the
// stand-ins' call trace and the outline model's pool switch are the build tree's alone. Every
// file the root's folder holds is looked at, and the build's deliverables are all among them.
TEST(ShippedLibrary, NoFileOfTheRootHoldsATestSetting) {
  std::string bin = QORTEST_SHIPPED_BIN;
  for (char &c : bin)
    if (c == '/') c = '\\';
  if (bin[0] == '\\') bin = "Z:" + bin;
  auto lower = [](std::string name) {
    for (char &c : name) c = (char)tolower((unsigned char)c);
    return name;
  };
  std::map<std::string, std::string> files;  // by the name in lower case
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((bin + "*").c_str(), &found);
  ASSERT_NE(INVALID_HANDLE_VALUE, h) << bin;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files[lower(found.cFileName)] = found.cFileName;
  } while (FindNextFileA(h, &found));
  FindClose(h);
  const std::string deliverables = QORTEST_ROOT_FILES;
  ASSERT_FALSE(deliverables.empty());
  for (size_t at = 0; at < deliverables.size();) {
    size_t end = deliverables.find(',', at);
    if (end == std::string::npos) end = deliverables.size();
    const std::string name = deliverables.substr(at, end - at);
    EXPECT_TRUE(files.count(lower(name))) << name << " is not in " << bin;
    at = end + 1;
  }
  for (const auto &file : files) {
    SCOPED_TRACE(file.second);
    const std::string bytes = qortest::readText(bin + file.second);
    ASSERT_FALSE(bytes.empty()) << bin + file.second;
    EXPECT_EQ(0, bytes.compare(0, 2, "MZ")) << "a program or library";
    for (const char *knob : {"QOR_STANDIN_TRACE", "QOR_OUTLINE_POOL", "QORAPIN_FAIL", "QORAPIN_DELAY",
                             "QORAPIN_UNREACHABLE", "QORAPIN_PROCESS_MS", "QORAPIN_PBKDF2_ITERATIONS",
                             "QORAPIN_LOCK_WAIT_MS", "QorTest"})
      EXPECT_EQ(std::string::npos, bytes.find(knob)) << knob;
  }
}

// The shipped library honours none of the test aids' settings: their names are not in it.
TEST(ShippedLibrary, HoldsNoTestSettings) {
  std::string path = QORTEST_SHIPPED_QORAPIN;
  for (char &c : path)
    if (c == '/') c = '\\';
  if (path[0] == '\\') path = "Z:" + path;
  const std::string bytes = qortest::readText(path);
  ASSERT_FALSE(bytes.empty()) << path;
  EXPECT_NE(std::string::npos, bytes.find("QorLogin")) << "the library itself";
  for (const char *knob : {"QORAPIN_FAIL", "QORAPIN_DELAY", "QORAPIN_UNREACHABLE", "QORAPIN_PROCESS_MS",
                           "QORAPIN_PBKDF2_ITERATIONS", "QORAPIN_LOCK_WAIT_MS", "QOR_OUTLINE_POOL", "QorTest",
                           "QORAPIN_"})
    EXPECT_EQ(std::string::npos, bytes.find(knob)) << knob;
}

}  // namespace
