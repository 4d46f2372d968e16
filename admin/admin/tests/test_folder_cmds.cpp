/*
 * Checks which folder menu commands are enabled for a given browser state, then holds those
 * answers against what the server does. The helpers build an AdmFolderState, one of the three
 * state functions turns it into an AdmFolderCmdList, and the list is compared with expected id
 * sets. One test also logs in as different users through KindsServer and makes the call behind
 * each command, so that greyed must mean refused. The last test drives the window wrappers on a
 * real menu through two globals, which it saves first and puts back at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "adm_customdef_text.h"
#include "adm_folder_cmds.h"
#include "adm_main.h"
#include "qorapin.h"
#include "qorapin_dbinfo.h"
#include "qorapin_dbops.h"
#include "qorapin_partition.h"
#include "qorapin_yarl.h"

namespace {

using Ids = std::set<UINT>;

// The access words start at zero and neither a database nor an application is selected, so
// whatever a row enables comes from what it adds. The nonzero appCount keeps the empty-box rule
// out of rows that do not test it.
AdmFolderState serverState() {
  AdmFolderState s = {};
  s.serverBrowser = true;
  s.typeBit = 2;
  s.appCount = 3;
  return s;
}

// Differs from serverState only in serverBrowser. The client rows enable commands with the access
// words still zero, so rights play no part there.
AdmFolderState clientState() {
  AdmFolderState s = {};
  s.serverBrowser = false;
  s.typeBit = 2;
  s.appCount = 3;
  return s;
}

// Takes the state by value, so calls can be nested without changing the state passed in. With
// appLevel set, the object commands follow the application word instead: database 0 and
// application 0x200 enable all four, while the same words without appLevel enable none.
AdmFolderState withDb(AdmFolderState s, unsigned short access, bool appLevel = false) {
  s.hasDb = true;
  s.dbAccess = access;
  s.dbAppLevel = appLevel;
  return s;
}

AdmFolderState withApp(AdmFolderState s, unsigned short access) {
  s.hasApp = true;
  s.appAccess = access;
  return s;
}

// Gives failures a readable list such as "10+ 11- ", plus for enabled and minus for greyed, in
// list order.
std::string describe(const AdmFolderCmdList& list) {
  std::string text;
  for (int i = 0; i < list.count; ++i)
    text += std::to_string(list.items[i].id) + (list.items[i].enabled ? "+ " : "- ");
  return text;
}

// Every listed id appears once, and exactly the expected ones are enabled.
void expectStates(const char* name, const AdmFolderCmdList& list, const Ids& all,
                  const Ids& enabled) {
  // The tables run many rows through the same loop, so the row's name has to be attached to each
  // failure below.
  SCOPED_TRACE(name);
  Ids seen, on;
  for (int i = 0; i < list.count; ++i) {
    // A set drops duplicates silently, so the later comparison could not notice an id listed
    // twice. The result of insert can.
    EXPECT_TRUE(seen.insert(list.items[i].id).second) << "twice: " << list.items[i].id;
    if (list.items[i].enabled) on.insert(list.items[i].id);
  }
  EXPECT_EQ(seen, all) << describe(list);
  EXPECT_EQ(on, enabled) << describe(list);
}

// One table line: on is passed to the state function, where 0 asks for the group to be turned off.
// Ids missing from enabled must still be listed, but greyed.
struct Row {
  const char* name;
  AdmFolderState state;
  int on;
  Ids enabled;
};

TEST(FolderCommands, ObjectGroup) {
  // Type bit 1 takes away 10, 11 and 12 but leaves 13 when the database word has 0x20. The client
  // browser offers no 13 at all, so its outline row expects nothing.
  AdmFolderState outline = withDb(serverState(), 0x20);
  outline.typeBit = 1;
  AdmFolderState clientOutline = clientState();
  clientOutline.typeBit = 1;
  // The near misses pin the deciding bit: 0x1F has all five bits below 0x20 and 0x1FF all nine
  // below 0x200, and both leave the group greyed. The application word 0xFFFF does not help when
  // no database is selected.
  const Row rows[] = {
      {"client browser, nothing selected", clientState(), 1, {10, 11, 12}},
      {"client browser, outline type", clientOutline, 1, {}},
      {"server, no database", withApp(serverState(), 0xFFFF), 1, {}},
      {"server, database with 0x20", withDb(serverState(), 0x20), 1, {10, 11, 12, 13}},
      {"server, outline type keeps 13", outline, 1, {13}},
      {"server, database read only", withDb(serverState(), 0x1F), 1, {}},
      {"app level, application 0x200", withApp(withDb(serverState(), 0, true), 0x200), 1,
       {10, 11, 12, 13}},
      {"app level, application without 0x200", withApp(withDb(serverState(), 0, true), 0x1FF),
       1, {}},
      {"app level, no application", withDb(serverState(), 0, true), 1, {}},
      {"not app level, application 0x200", withApp(withDb(serverState(), 0), 0x200), 1, {}},
      {"off", withDb(serverState(), 0x20), 0, {}},
  };
  for (const Row& row : rows) {
    AdmFolderCmdList list;
    admFolderObjectCmdStates(row.state, row.on, &list);
    expectStates(row.name, list, {10, 11, 12, 13}, row.enabled);
    EXPECT_FALSE(list.hasPopupItem) << row.name;
  }
}

const Ids kDbAll = {203, 204, 205, 246, 230, 231, 232, 233, 219, 202, 217, 218, 206,
                    242, 243, 214, 207, 208, 209, 212, 213, 210, 211, 215, 216, 234};
// The same ids as kDbAll without 246, which needs the supervisor connection word and not just
// database access 0x20.
const Ids kDbFull = {203, 204, 205, 231, 232, 233, 219, 202, 217, 218, 206, 242, 243,
                     214, 207, 208, 209, 212, 213, 210, 211, 215, 216, 234, 230};

// The first set is copied, so the shared constants can be extended for one row without being
// changed.
Ids plus(Ids a, const Ids& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST(FolderCommands, DatabaseGroup) {
  AdmFolderState supervisor = serverState();
  supervisor.connAccess = 0xFFFF;
  AdmFolderState clientSuper = clientState();
  clientSuper.connAccess = 0xFFFF;
  // The whole word must match, not one bit of it: 0xFFFE lacks just the lowest bit of 0xFFFF and
  // gives no more than 230.
  AdmFolderState almostSuper = withDb(serverState(), 0);
  almostSuper.connAccess = 0xFFFE;
  // popup is the expected state of the one item that is set by position instead of by id. In these
  // rows it is true exactly where 207, 208 and 209 are enabled.
  struct DbRow {
    Row row;
    bool popup;
  };
  // Command 230 stays enabled in each row, even when the group is turned off. The filter bit 0x10
  // counts only where read access is missing: 0x0111 gives the same commands as 0x1, without 207
  // to 210. 0xFFC8 has none of the bits 0x1, 0x2, 0x4, 0x10 and 0x20, so the rest of the word is
  // shown to have no effect.
  const DbRow rows[] = {
      {{"client browser", clientState(), 1, {203, 204, 205, 230}}, false},
      {{"client browser, supervisor word is not used", clientSuper, 1,
        {203, 204, 205, 230}}, false},
      {{"client browser, off", clientState(), 0, {230}}, false},
      {{"server, supervisor, no database", supervisor, 1, plus(kDbFull, {246})}, true},
      {{"server, supervisor, off", supervisor, 0, {230}}, false},
      {{"server, 0xFFFE is not supervisor", almostSuper, 1, {230}}, false},
      {{"server, nothing selected", serverState(), 1, {230}}, false},
      {{"server, database 0x20", withDb(serverState(), 0x20), 1, kDbFull}, true},
      {{"server, database 0x4", withDb(serverState(), 0x4), 1,
        {230, 214, 207, 208, 209, 212, 213, 210, 206}}, true},
      {{"server, database 0x2", withDb(serverState(), 0x2), 1,
        {230, 207, 208, 209, 212, 213, 210, 206}}, true},
      {{"server, database 0x1", withDb(serverState(), 0x1), 1, {230, 212, 213, 206}}, false},
      // Filter access alone: the commands on cells only, the rows deciding cell by cell.
      {{"server, database 0x10", withDb(serverState(), 0x10), 1, {230, 207, 208, 209, 210, 212}}, true},
      {{"server, database 0x0110", withDb(serverState(), 0x0110), 1, {230, 207, 208, 209, 210, 212}}, true},
      {{"server, database 0x0111: read, not write", withDb(serverState(), 0x0111), 1, {230, 212, 213, 206}}, false},
      {{"server, database other bits", withDb(serverState(), 0xFFC8), 1, {230}}, false},
      {{"server, database 0x20, off", withDb(serverState(), 0x20), 0, {230}}, false},
  };
  for (const DbRow& r : rows) {
    AdmFolderCmdList list;
    admFolderDbCmdStates(r.row.state, r.row.on, &list);
    expectStates(r.row.name, list, kDbAll, r.row.enabled);
    // The popup item is reported even when it is to be greyed, because the wrapper needs its
    // position to grey it.
    EXPECT_TRUE(list.hasPopupItem) << r.row.name;
    EXPECT_EQ(list.popupPos, 3) << r.row.name;
    EXPECT_EQ(list.popupItemPos, 6) << r.row.name;
    EXPECT_EQ(list.popupItemEnabled, r.popup) << r.row.name;
  }
  // A maximized MDI child puts its system menu in front of the menu bar, so the popup at position
  // 3 is found at 4. The item's position inside the popup is unaffected.
  AdmFolderState maximized = withDb(serverState(), 0x2);
  maximized.childMaximized = true;
  AdmFolderCmdList list;
  admFolderDbCmdStates(maximized, 1, &list);
  EXPECT_EQ(list.popupPos, 4);
  EXPECT_TRUE(list.popupItemEnabled);
}

// Besides application access 0x200, the ids 223, 224 and 225 need a right in the connection word.
// 228 can also come from database access alone, as the rows in ApplicationGroup show.
const Ids kAppAll = {2, 223, 224, 225, 227, 222, 229, 241, 226, 228, 32772, 32773};

// --- The embedded server behind the commands ---------------------------------------------

// A store with the kinds of user on Retail:Brews and the places the commands change:
// databases to rename, delete and unload, applications to copy, rename, delete and unload,
// calc scripts to copy, rename, delete, lock and unlock. The databases to rename, delete and
// unload stand for the selected one: each kind holds on them what it holds on Brews.
std::string kindsFixture() {
  std::string f =
      "server ALPHA\nuser admin 0xFFFF admin-pw\nuser read 0 read-pw\nuser write 0 write-pw\n"
      "user calc 0 calc-pw\nuser design 0 design-pw\nuser nobody 0 nobody-pw\n"
      "user manager 0x0400 manager-pw\nuser onedb 0 onedb-pw\nuser filtered 0 filtered-pw\n"
      "user filteronly 0 filteronly-pw\n"
      "app Retail\ndb Retail Brews\ndb Retail Dbren\ndb Retail Dbdel\ndb Retail Dbunl\n"
      "app Spare\ndb Spare Main\napp Extra\napp Doomed\n"
      "outline Retail Brews Brews\ndim Year time dense\n.Qtr1\n.Qtr2\ndim Market standard sparse\n.East\n"
      "..NR\n.West\nend\n"
      "object Retail Brews 2 CalcAll CALC ALL;\nobject Retail Brews 2 CalcRn CALC ALL;\n"
      "object Retail Brews 2 CalcDl CALC ALL;\nobject Retail Brews 2 CalcLk CALC ALL;\n"
      // The filtered writer may not write West; the filter-only reader reads Qtr1.
      "filter Retail Brews NoWest 0 West\nfilter Retail Brews Qtr1only 0x0111 Qtr1\n";
  // A null db writes no dbaccess lines: the manager gets the databases through the application
  // word 0x0377. The users admin and nobody have no entry, since admin holds 0xFFFF on the
  // connection and nobody is there to be given rights by commands 241 and 242.
  const struct {
    const char* user;
    const char* app;     // on every application, or on Retail alone
    const char* db;      // on every database, or on Retail's alone
    bool oneApp;
    const char* filter;  // on Brews
  } grants[] = {{"read", "0x0100", "0x0111", false, nullptr},      {"write", "0x0100", "0x0113", false, nullptr},
                {"calc", "0x0100", "0x0117", false, nullptr},      {"design", "0x0100", "0x0137", false, nullptr},
                {"manager", "0x0377", nullptr, false, nullptr},    {"onedb", "0x0100", "0x0137", true, nullptr},
                {"filtered", "0x0100", "0x0113", false, "NoWest"}, {"filteronly", "0x0100", "0x0110", false, "Qtr1only"}};
  // For onedb this writes one appaccess line, for Retail, and four dbaccess lines, with nothing
  // for Spare. For filtered, the line for Brews ends in the filter, "dbaccess filtered Retail
  // Brews 0x0113 NoWest", while its other databases get the bare word.
  for (const auto& g : grants) {
    for (const char* app : {"Retail", "Spare", "Extra", "Doomed"})
      if (!g.oneApp || std::string(app) == "Retail") f += std::string("appaccess ") + g.user + " " + app + " " + g.app + "\n";
    if (!g.db) continue;
    for (const char* db : {"Brews", "Dbren", "Dbdel", "Dbunl"})
      f += std::string("dbaccess ") + g.user + " Retail " + db + " " + g.db +
           (g.filter && std::string(db) == "Brews" ? std::string(" ") + g.filter : std::string()) + "\n";
    if (!g.oneApp) f += std::string("dbaccess ") + g.user + " Spare Main " + g.db + "\n";
  }
  return f;
}

// Drops the library's messages, because the test provokes many refusals on purpose and looks only
// at the returned status.
QORSTS QORAPI quietMessage(void*, int32_t, int32_t, const char*, const char*) { return 0; }

// A call of the client library the console loads.
#define QOR(name) (bind(&::name, #name))

// The client library the console loads, on a scratch store, with one call of each command.
class KindsServer {
 public:
  // Each step runs only if those before it worked, and ready() reports the outcome, since a
  // constructor has no return value. The environment is set before the library is loaded and
  // initialised, so neither can see the user's own store settings.
  KindsServer() {
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    root_ = std::string(cwd) + "\\folder-kinds\\";
    // The result is not checked, so a folder left by an earlier run is simply used again.
    CreateDirectoryA(root_.c_str(), nullptr);
    CreateDirectoryA((root_ + "client").c_str(), nullptr);
    // The scratch store for this test only.
    setEnv("VAREZIVAD", root_);
    setEnv("QORSTORE", root_ + "server\\");
    lib_ = LoadLibraryA("QORAPIN.dll");
    QORINIT init = {};
    init.version = QOR_API_VERSION;
    init.maxBufferSize = 0xFFFFFFFFu;
    init.messageFn = quietMessage;
    if (lib_) QOR(QorInit)(&init, &inst_);
    // Operations end at once.
    if (lib_) QOR(QorTestSetProcess)(0, 0);
    // The data file a load reads, on the client side: a user of filter access alone reads
    // none of the database's objects.
    char* path = nullptr;
    if (inst_ && QOR(QorCreateLocalContext)(inst_, "", "", &local_) == 0 &&
        QOR(QorGetLocalPath)(local_, QOR_OBJ_TXT, "Retail", "Brews", "Jan", 1, &path) == 0 && path) {
      HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      DWORD written = 0;
      static const char kRecords[] = "Qtr1 NR 7\r\nQtr2 West 8\r\n";
      if (file != INVALID_HANDLE_VALUE) {
        // The length leaves out the string's terminating zero, which would otherwise land in the
        // data file as an extra byte.
        WriteFile(file, kRecords, sizeof kRecords - 1, &written, nullptr);
        CloseHandle(file);
      }
      // The path is copied before the library's block is freed, and a non-empty copy is what
      // ready() takes as the sign that the setup got this far.
      clientData_ = path;
      QOR(QorFree)(inst_, path);
    }
  }
  // Undone from the inside out: the local context goes before the instance it was made from, and
  // the environment is restored last.
  ~KindsServer() {
    if (lib_) QOR(QorTestSetProcess)(QOR_PROCESS_DEFAULT, 0);
    if (local_) QOR(QorDeleteLocalContext)(inst_, local_);
    if (inst_) QOR(QorTerm)(inst_);
    // Walks backwards so that, if a name was set twice, the value saved first is the one that
    // remains. A null value removes a variable that was not set before.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      SetEnvironmentVariableA(it->first.c_str(), it->second.had ? it->second.value.c_str() : nullptr);
  }
  bool ready() const { return lib_ && inst_ && local_ && !clientData_.empty(); }

  // A fresh store, and the user logged in with Retail:Brews active; the access the server
  // grants there.
  QORHCTX logIn(const std::string& user, uint16_t* dbAccess) {
    // Seeding for each login undoes the deletes, renames and unloads of the user before, so the
    // same calls find the same objects.
    EXPECT_EQ(0, QOR(QorTestSeedStore)((root_ + "server\\").c_str(), kindsFixture().c_str()));
    QORHCTX ctx = 0;
    uint16_t access = 0;
    // The kind "supervisor" is the account admin with the password admin-pw. The other kinds use
    // their own name, as in read and read-pw.
    const std::string password = (user == "supervisor" ? std::string("admin") : user) + "-pw";
    EXPECT_EQ(0, QOR(QorLogin)(inst_, "ALPHA", user == "supervisor" ? "admin" : user.c_str(), password.c_str(),
                               &access, &ctx));
    EXPECT_EQ(0, QOR(QorSetActive)(ctx, "Retail", "Brews", dbAccess));
    return ctx;
  }
  void logOut(QORHCTX ctx) { QOR(QorLogout)(ctx); }

  // The call behind a command, as the command makes it; an operation it starts is awaited.
  QORSTS run(UINT id, QORHCTX c) {
    // The status returned is that of the call itself, not of the operation it started. Polling is
    // limited to 500 rounds of 10 ms, about five seconds, and is skipped when the call was
    // refused, as nothing was started then.
    QORSTS st = call(id, c);
    QORPROCSTATE state = {};
    for (int i = 0; st == 0 && i < 500; ++i) {
      if (QOR(QorGetProcessState)(c, &state) != 0 || !state.running) break;
      Sleep(10);
    }
    return st;
  }

 private:
  // had tells a variable that must be removed again from one whose old value must be written back.
  struct Saved {
    bool had;
    std::string value;
  };
  void setEnv(const char* name, const std::string& value) {
    char old[1024];
    // Returns the length without the terminating zero if the value fits, the size needed if it
    // does not, and 0 if there is none. Only a result between 1 and 1023 means that old holds the
    // complete value.
    const DWORD n = GetEnvironmentVariableA(name, old, sizeof old);
    saved_.push_back({name, {n > 0 && n < sizeof old, n > 0 && n < sizeof old ? std::string(old, n) : ""}});
    SetEnvironmentVariableA(name, value.c_str());
  }
  // The first argument is used for its type alone, so the exported function is called with the
  // signature from the header. It looks the name up in lib_, which is why the constructor and
  // destructor test lib_ before using it.
  template <typename Fn>
  Fn bind(Fn, const char* name) const {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib_, name)));
  }
  // Reads a record and writes it back, as a settings dialog does with nothing changed.
  template <typename T, typename Get, typename Set>
  QORSTS readWrite(Get get, Set set) {
    // set runs only if get succeeded, and the record is freed whichever of the two failed. A user
    // who may read but not write therefore gets the refusal from set.
    T* record = nullptr;
    QORSTS st = get(&record);
    if (st == 0) st = set(record);
    if (record) QOR(QorFree)(inst_, record);
    return st;
  }
  template <typename T>
  QORSTS freed(QORSTS st, T* block) {
    if (block) QOR(QorFree)(inst_, block);
    return st;
  }
  // The text must be sent between begin and end. The first nonzero status stops the sequence and
  // is returned, so a refusal at any of the three steps reaches the test.
  QORSTS calcText(QORHCTX c, const char* text) {
    if (QORSTS st = QOR(QorBeginCalc)(c, 1)) return st;
    if (QORSTS st = QOR(QorSendString)(c, text)) return st;
    return QOR(QorEndCalc)(c);
  }

  // Commands made of two calls, such as 13, 218 and 227, return the first nonzero status and so
  // count as refused if either part is. Those that rename, delete or unload use objects of their
  // own, which leaves Brews and CalcAll to the other commands.
  QORSTS call(UINT id, QORHCTX c) {
    // Writable arrays can be passed as char* as well as const char*, which a string literal
    // cannot.
    char app[] = "Retail", db[] = "Brews";
    switch (id) {
      case 10: return QOR(QorCopyObject)(c, c, QOR_OBJ_CALC, app, db, "CalcAll", app, db, "CalcCp");
      case 11: return QOR(QorRenameObject)(c, QOR_OBJ_CALC, app, db, "CalcRn", "CalcRn2");
      case 12: return QOR(QorDeleteObject)(c, QOR_OBJ_CALC, app, db, "CalcDl");
      case 13: {
        // A user unlocks what they locked (another's lock is a supervisor's to remove): only
        // a designer may hold a lock.
        QORSTS st = QOR(QorLockObject)(c, QOR_OBJ_CALC, app, db, "CalcLk");
        return st ? st : QOR(QorUnlockObject)(c, QOR_OBJ_CALC, app, db, "CalcLk");
      }
      case 202:
        return readWrite<QORDBSTATE>([&](QORDBSTATE** r) { return QOR(QorGetDatabaseState)(c, app, db, r); },
                                     [&](QORDBSTATE* r) { return QOR(QorSetDatabaseState)(c, app, db, r); });
      case 203: return QOR(QorCopyDatabase)(c, c, app, app, db, "Copied");
      case 204: return QOR(QorRenameDatabase)(c, app, "Dbren", "Dbren2");
      case 205: return QOR(QorDeleteDatabase)(c, app, "Dbdel");
      case 206: {
        QORDBINFO* info = nullptr;
        return freed(QOR(QorGetDatabaseInfo)(c, app, db, &info), info);
      }
      case 207: return QOR(QorClearDatabase)(c);
      case 208: return calcText(c, "CLEARBLOCK UPPER;");
      case 209: return calcText(c, "CLEARBLOCK NONINPUT;");
      case 210: {
        // A client source is named by its path.
        QOROBJDEF data = {local_, QOR_OBJ_TXT, app, db, &clientData_[0]};
        QORMBRERR* errors = nullptr;
        // A record the user may not write does not fail the import: filtered cannot write the West
        // record in the file, yet the test expects 0 here. The error list has its own free
        // function.
        QORSTS st = QOR(QorImport)(c, nullptr, &data, &errors, nullptr, 0);
        if (errors) QOR(QorFreeMbrErr)(c, errors);
        return st;
      }
      case 211: return QOR(QorUnloadDatabase)(c, app, "Dbunl");
      case 212: return QOR(QorExport)(c, app, db, "Exp.txt", 1, 1);
      case 213: return QOR(QorSetAlias)(c, "Default");
      case 214: return QOR(QorDefaultCalc)(c);
      case 215: return QOR(QorArchive)(c, app, db, "Arch", 0);
      // Reads the archive that 215 wrote, so 215 has to come first in the order of calls.
      case 216: return QOR(QorRestore)(c, app, db, "Arch", 0);
      case 217: return QOR(QorSetDefaultCalc)(c, "CALC ALL;");
      case 218: {
        char* note = nullptr;
        QORSTS st = freed(QOR(QorGetDatabaseNote)(c, app, db, &note), note);
        return st ? st : QOR(QorSetDatabaseNote)(c, app, db, "Checked");
      }
      case 219: {
        uint16_t count = 0;
        QORLROINFO* list = nullptr;
        return freed(QOR(QorListLinkedObjects)(c, &count, &list), list);
      }
      case 230: {
        const PartitionListQuery query = {QOR_PARTITION_REPLICATED, 3, 3};
        uint16_t count = 0;
        PartitionListEntry* list = nullptr;
        return freed(QOR(QorPartitionGetList)(c, &query, &count, &list), list);
      }
      case 231:
      case 232: {
        // An empty request is enough here, as the fixture has no partition and only a refusal for
        // lack of rights is looked for.
        const PartitionReplRequest none = {0, 0, nullptr};
        return id == 231 ? QOR(QorPartitionPutReplCells)(c, &none) : QOR(QorPartitionGetReplCells)(c, &none);
      }
      case 233: {
        // Applying changes read before: none were, so only the rights are asked first.
        const PartitionOtlApplyRequest none = {nullptr, nullptr, 0};
        return QOR(QorPartitionApplyOtlChangeRecs)(c, &none);
      }
      case 234: return QOR(QorCreateLocationAlias)(c, "Here", "ALPHA", app, "Dbunl", "admin", "admin-pw");
      case 242: {
        // The grant goes to a user the test never logs in as, so it cannot change the rights of
        // the kind being tested.
        QORDBACCESS grant = {"nobody", "Retail", "Brews", 0x0111, 0, ""};
        return QOR(QorSetDatabaseAccess)(c, 1, &grant);
      }
      case 243: return QOR(QorCreateFilter)(c, app, db, "Mine", 1, 0);
      case 246: {
        uint16_t count = 0;
        QORLOCKINFO* list = nullptr;
        return freed(QOR(QorListLocks)(c, app, db, &count, &list), list);
      }
      case 2: return QOR(QorCreateDatabase)(c, app, "Newdb", 0);
      case 223: return QOR(QorCopyApplication)(c, c, "Spare", "Copyapp");
      case 224: return QOR(QorRenameApplication)(c, "Extra", "Extra2");
      case 225: return QOR(QorDeleteApplication)(c, "Doomed");
      case 227: {
        // The information page shows the settings too.
        QORAPPINFO* info = nullptr;
        QORAPPSTATE* state = nullptr;
        QORSTS st = freed(QOR(QorGetApplicationInfo)(c, app, &info), info);
        return st ? st : freed(QOR(QorGetApplicationState)(c, app, &state), state);
      }
      case 222:
        return readWrite<QORAPPSTATE>([&](QORAPPSTATE** r) { return QOR(QorGetApplicationState)(c, app, r); },
                                      [&](QORAPPSTATE* r) { return QOR(QorSetApplicationState)(c, app, r); });
      case 229: return QOR(QorDeleteLogFile)(c, app);
      case 241: {
        QORAPPACCESS grant = {"nobody", "Retail", 0x0100, 0};
        return QOR(QorSetApplicationAccess)(c, 1, &grant);
      }
      case 226: return QOR(QorUnloadApplication)(c, "Spare");
      // Fetches the log that 229 deletes, so the order of calls places 228 before 229.
      case 228: return QOR(QorGetLogFile)(c, app, 0, (root_ + "client\\Retail.log").c_str());
      case 32772:
      case 32773: {
        QORXYARLOUTPUT* out = nullptr;
        // Both ids run the statement built by the console's own function, not a copy of its text
        // kept here.
        QORSTS st = QOR(QorXYarlExec)(c, admCdRefreshStatement("Retail").c_str(), &out);
        if (out) QOR(QorXYarlFree)(out);
        return st;
      }
    }
    // An id without a case is reported by number, and the nonzero status keeps it from passing as
    // carried out.
    ADD_FAILURE() << "no call for command " << id;
    return QOR_STS_NOT_DONE;
  }
#undef QOR

  // Ends in a backslash, so the names of subfolders are appended directly.
  std::string root_;
  std::vector<std::pair<std::string, Saved>> saved_;
  HMODULE lib_ = nullptr;
  QORHINST inst_ = 0;
  // A context without a server, used to find the data file on the client side and to name it as
  // the source of an import.
  QORHCTX local_ = 0;
  std::string clientData_;
};

// The kinds of user as the server grants them, on a database of an application: every
// command of the three groups enabled exactly when the server lets that user do it. Each
// command's call is then made as that user against the embedded server, on a store seeded
// afresh: an enabled command is carried out, a greyed one would have been refused. The
// browser's Run button runs a calc script exactly where Database > Calculate is enabled, and a
// report script on every database.
TEST(FolderCommands, FiveKindsOfUser) {
  // conn, app and db are the access words given to the state functions. They must agree with the
  // grants in kindsFixture, and db is also compared with the word the server returns at login.
  struct Kind {
    const char* name;
    unsigned short conn, app, db;
    Ids enabled;
    Ids offeredAnyway;  // always offered (the window it opens shows the refusal)
  };
  // Each set adds to the one before, following the bits of the database word: 0x0113 has 0x2 for
  // the writing commands, 0x0117 adds 0x4 for 214, and 0x0137 adds 0x20 for the design commands.
  const Ids read = {230, 212, 213, 206};
  const Ids write = plus(read, {207, 208, 209, 210});
  const Ids calc = plus(write, {214});
  // 228 belongs to the application group but is included here, because access 0x20 on all
  // databases enables it without application access 0x200.
  const Ids design = plus(calc, {10, 11, 12, 13, 231, 232, 233, 219, 202, 217, 218, 242, 243, 211, 215, 216, 234,
                                 203, 204, 205, 228});
  const Ids supervisor = plus(design, {246, 2, 223, 224, 225, 227, 222, 229, 241, 226, 32772, 32773});
  const Kind kinds[] = {
      {"read", 0, 0x0100, 0x0111, read, {}},
      {"write", 0, 0x0100, 0x0113, write, {}},
      {"calc", 0, 0x0100, 0x0117, calc, {}},
      {"design", 0, 0x0100, 0x0137, design, {}},
      {"supervisor", 0xFFFF, 0x0377, 0x0137, supervisor, {}},
      // Manages every application and may create applications: designs every database.
      {"manager", 0x0400, 0x0377, 0x0137, plus(design, kAppAll), {}},
      {"onedb", 0, 0x0100, 0x0137, design, {}},
      // Writes all but West: the cells' commands are carried out, the refused cells counted.
      {"filtered", 0, 0x0100, 0x0113, write, {}},
      // Filter access alone: the commands that read or write only cells, through the rows.
      {"filteronly", 0, 0x0100, 0x0110, {230, 207, 208, 209, 210, 212}, {230}},
  };
  // The order the calls are made in: what a later call needs is still there (the archive
  // before its restore, Retail:Brews and its scripts until the end).
  const UINT order[] = {206, 212, 213, 219, 218, 202, 217, 230, 234, 242, 243, 246, 227, 222, 228, 241,
                        32772, 32773, 210, 214, 207, 208, 209, 10, 11, 12, 13, 215, 216, 231, 232, 233,
                        203, 204, 205, 211, 2, 223, 224, 225, 229, 226};
  Ids everyCommand = {10, 11, 12, 13};
  // An id added to one of the sets but not to the order fails here instead of going untested.
  everyCommand = plus(plus(everyCommand, kDbAll), kAppAll);
  EXPECT_EQ(everyCommand, Ids(std::begin(order), std::end(order))) << "each command once";
  KindsServer server;
  // Stops the test at once, since the calls below cannot be made without the library and its
  // instance.
  ASSERT_TRUE(server.ready());
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    AdmFolderState s = withApp(withDb(serverState(), k.db), k.app);
    s.connAccess = k.conn;
    // Without this word, 228 would stay greyed for the designers, whose application word lacks
    // 0x200.
    s.allDbAccess = k.db;
    Ids on;
    // The three functions share one signature, so one loop can collect the enabled ids of all
    // groups into a single set.
    for (auto states : {admFolderObjectCmdStates, admFolderDbCmdStates, admFolderAppCmdStates}) {
      AdmFolderCmdList list;
      states(s, 1, &list);
      for (int i = 0; i < list.count; ++i)
        if (list.items[i].enabled) on.insert(list.items[i].id);
    }
    EXPECT_EQ(on, k.enabled);
    // Type 2 follows command 214 and type 4 is expected to be enabled for all kinds. For
    // filteronly, which lacks 214, Run is therefore off on 2 and on for 4.
    for (unsigned type : {2u, 4u}) {
      AdmFolderState listed = s;
      listed.typeBit = type;
      EXPECT_EQ(type == 4 || on.count(214) == 1, admFolderRunEnabled(listed)) << "Run on object type " << type;
    }

    uint16_t granted = 0;
    QORHCTX ctx = server.logIn(k.name, &granted);
    if (k.conn != ADM_ACCESS_SUPERVISOR) {
      EXPECT_EQ(k.db, granted) << "the word the browser shows";
    }
    for (UINT id : order) {
      const QORSTS st = server.run(id, ctx);
      // Calls that stop at their arguments once the rights are granted: no partition.
      const bool rightsOnly = id == 231 || id == 232 || id == 233;
      // How the server refuses: an admin-language statement fails with the language's status
      // and its message.
      const QORSTS refusal = id >= 32772 ? QOR_STS_ARGUMENT : QOR_STS_ACCESS;
      // The greyed case comes first, so the later ones deal with enabled commands only. For
      // filteronly, 213 is greyed and must be refused, 230 is enabled but listed in offeredAnyway
      // and must be refused too, and 207 must return 0.
      if (!on.count(id))
        EXPECT_EQ(refusal, st) << "greyed " << id << " would be carried out";
      else if (k.offeredAnyway.count(id))
        EXPECT_EQ(QOR_STS_ACCESS, st) << "offered " << id;
      else if (rightsOnly)
        EXPECT_NE(QOR_STS_ACCESS, st) << "enabled " << id << " is refused";
      else
        EXPECT_EQ(0, st) << "enabled " << id << " fails";
    }
    server.logOut(ctx);
  }
}

TEST(FolderCommands, ApplicationGroup) {
  // Has both rights the full group needs: 0x200 on the application and 0x400 on the connection.
  // With the first alone, 223, 224 and 225 stay greyed.
  AdmFolderState managerConn = withApp(serverState(), 0x200);
  managerConn.connAccess = 0x400;
  AdmFolderState emptyBox = clientState();
  emptyBox.appCount = 0;
  AdmFolderState errorBox = clientState();
  // CB_ERR is -1, so a test for a nonzero count would wrongly take a failed combo box query for a
  // filled box.
  errorBox.appCount = CB_ERR;
  // An empty box turns off 2, 223, 224 and 225 even with full rights, while the commands on the
  // selected application stay enabled.
  AdmFolderState emptyServer = managerConn;
  emptyServer.appCount = 0;
  AdmFolderState dbFull = withApp(serverState(), 0);
  // 0x21 shows that 0x20 is tested as a bit, not as the whole word. The state after it has the
  // same bit but no application selected, and enables nothing.
  dbFull.allDbAccess = 0x21;
  AdmFolderState dbFullNoApp = serverState();
  dbFullNoApp.allDbAccess = 0x20;
  // Even the supervisor connection word does not stand in for the missing 0x200 on the
  // application.
  AdmFolderState connOnly = withApp(serverState(), 0x1FF);
  connOnly.connAccess = 0xFFFF;
  const Row rows[] = {
      {"client browser", clientState(), 1, {2, 223, 224, 225}},
      {"client browser, empty box", emptyBox, 1, {}},
      {"client browser, box error", errorBox, 1, {}},
      {"server, application 0x200, connection 0x400", managerConn, 1,
       {2, 223, 224, 225, 227, 222, 229, 241, 226, 228, 32772, 32773}},
      {"server, application 0x200 only", withApp(serverState(), 0x200), 1,
       {2, 227, 222, 229, 241, 226, 228, 32772, 32773}},
      {"server, empty box", emptyServer, 1, {227, 222, 229, 241, 226, 228, 32772, 32773}},
      {"server, application 0x100", withApp(serverState(), 0x100), 1, {}},
      {"server, all databases 0x20", dbFull, 1, {228}},
      {"server, all databases 0x20 but no application", dbFullNoApp, 1, {}},
      {"server, application without 0x200, supervisor connection", connOnly, 1, {}},
      {"server, no application", serverState(), 1, {}},
      {"server, everything, off", managerConn, 0, {}},
  };
  for (const Row& row : rows) {
    AdmFolderCmdList list;
    admFolderAppCmdStates(row.state, row.on, &list);
    expectStates(row.name, list, kAppAll, row.enabled);
    EXPECT_FALSE(list.hasPopupItem) << row.name;
  }
}

// --- The window wrappers on a real menu -------------------------------------------------

AdmFolderState g_fakeState;
bool g_fakeHasData;

// The callback ignores the window, so the test can pass a null one and choose the state through
// the two globals. Returning false leaves the output untouched.
bool readFakeState(HWND, AdmFolderState* out) {
  if (!g_fakeHasData) return false;
  *out = g_fakeState;
  return true;
}

// GetMenuState returns -1 for an item that does not exist, which has the grey bit set, so a
// missing item reads as greyed too.
bool grayed(HMENU menu, UINT item, UINT how) {
  return (GetMenuState(menu, item, how) & MF_GRAYED) != 0;
}

// Everything starts out greyed, so an enabled item can only be the work of a wrapper. Eight
// fillers per popup make position 6 exist in both popups 3 and 4, and their ids, such as 9036 for
// popup 3 item 6, stay clear of the command ids.
struct MenuFixture {
  HMENU menu;
  HMENU popups[5];
  MenuFixture() {
    menu = CreateMenu();
    for (int p = 0; p < 5; ++p) {
      popups[p] = CreatePopupMenu();
      for (int i = 0; i < 8; ++i)
        AppendMenuA(popups[p], MF_STRING | MF_GRAYED, 9000 + p * 10 + i, "x");
      AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popups[p]), "p");
    }
    const UINT ids[] = {2,   10,  11,  12,  13,  202, 203, 204, 205, 206, 207, 208,
                        209, 210, 211, 212, 213, 214, 217, 218, 219, 222, 223, 224,
                        225, 226, 227, 228, 229, 230, 231, 232, 233, 241, 242, 243, 246,
                        215, 216, 234, 32772, 32773};
    // Lookup by command also searches the popups, so it does not matter that all commands sit in
    // the first one.
    for (UINT id : ids) AppendMenuA(popups[0], MF_STRING | MF_GRAYED, id, "c");
  }
  // DestroyMenu also destroys the popups attached to the menu, so they need no calls of their own.
  ~MenuFixture() { DestroyMenu(menu); }
};

TEST(FolderCommands, WrappersSetTheFolderMenu) {
  MenuFixture m;
  // These globals are shared with the rest of the process. The checks below use EXPECT, which does
  // not leave the function, so the restoring lines at the end are reached.
  HMENU savedMenu = g_hMenuFolder;
  AdmFolderStateFn savedFn = g_admFolderStateFn;
  g_hMenuFolder = m.menu;
  g_admFolderStateFn = readFakeState;

  g_fakeHasData = true;
  // Database 0x2 enables 207 but not 214, which needs 0x4, nor 10 and 13, which need 0x20.
  // Application 0x200 enables 227 but not 223, as the connection word is still zero.
  g_fakeState = withApp(withDb(serverState(), 0x2), 0x200);
  admSetFolderObjectCommands(nullptr, 1);
  admSetFolderDbCommands(nullptr, 1);
  admSetFolderAppCommands(nullptr, 1);
  EXPECT_TRUE(grayed(m.menu, 10, MF_BYCOMMAND));
  EXPECT_TRUE(grayed(m.menu, 13, MF_BYCOMMAND));
  EXPECT_FALSE(grayed(m.menu, 207, MF_BYCOMMAND));
  EXPECT_TRUE(grayed(m.menu, 214, MF_BYCOMMAND));
  EXPECT_FALSE(grayed(m.menu, 230, MF_BYCOMMAND));
  EXPECT_FALSE(grayed(m.menu, 227, MF_BYCOMMAND));
  EXPECT_TRUE(grayed(m.menu, 223, MF_BYCOMMAND));
  EXPECT_FALSE(grayed(m.popups[3], 6, MF_BYPOSITION));
  // The same position in the next popup and the position before it must stay greyed, which shows
  // that exactly the intended item was changed.
  EXPECT_TRUE(grayed(m.popups[4], 6, MF_BYPOSITION));
  EXPECT_TRUE(grayed(m.popups[3], 5, MF_BYPOSITION));

  // Maximized child: the popup moves one to the right.
  g_fakeState.childMaximized = true;
  admSetFolderDbCommands(nullptr, 1);
  EXPECT_FALSE(grayed(m.popups[4], 6, MF_BYPOSITION));

  // Graying everything.
  admSetFolderDbCommands(nullptr, 0);
  admSetFolderAppCommands(nullptr, 0);
  EXPECT_TRUE(grayed(m.menu, 207, MF_BYCOMMAND));
  EXPECT_TRUE(grayed(m.menu, 227, MF_BYCOMMAND));
  EXPECT_TRUE(grayed(m.popups[4], 6, MF_BYPOSITION));
  // The child is still maximized, so greying reached popup 4 only. The item in popup 3 keeps the
  // state from the first call.
  EXPECT_FALSE(grayed(m.popups[3], 6, MF_BYPOSITION));

  // Without browser data nothing changes.
  g_fakeHasData = false;
  // 227 was greyed just before and g_fakeState would enable it, so its staying greyed shows that
  // the wrapper stopped without data.
  admSetFolderAppCommands(nullptr, 1);
  EXPECT_TRUE(grayed(m.menu, 227, MF_BYCOMMAND));
  // Data is available again, so only the null state function can be the reason that nothing
  // changes in the next call.
  g_fakeHasData = true;
  g_admFolderStateFn = nullptr;
  admSetFolderAppCommands(nullptr, 1);
  EXPECT_TRUE(grayed(m.menu, 227, MF_BYCOMMAND));

  g_hMenuFolder = savedMenu;
  g_admFolderStateFn = savedFn;
}

}  // namespace
