// Private header of the client library's embedded server: instances, contexts, messages,
// the journal and injected failures, and the store on disk.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "qor_messages.h"
#include "qorapin.h"

struct OutlineDocument;
struct OutlineMember;
class OtlOutline;
struct QorReportWriter;
struct QORXOUTLINE;

namespace qor {

// Why a check refuses: a message of the table with its arguments, made into text in the
// console's language where it is reported. Empty when the check has nothing to refuse.
struct Reason {
  Msg id = Msg::Count;
  std::vector<std::string> args;
  bool empty() const { return id == Msg::Count; }
};

struct Instance {
  bool used = false;
  void *userContext = nullptr;
  QORALLOCFN allocFn = nullptr;
  QORREALLOCFN reallocFn = nullptr;
  QORFREEFN freeFn = nullptr;
  QORMESSAGEFN messageFn = nullptr;
};

// A file of a change kept until its operation completes: path relative to the server folder.
struct PendingFile {
  std::string path, data;
  bool remove = false;  // the file goes instead
};

// Files of a change to another server's folder (serverDir), stored after the own ones.
struct PendingChange {
  std::string dir;
  std::vector<PendingFile> files;
};

struct Process {
  uint16_t action = 0;       // 1 restructure, 2 calculation, 3 replication
  DWORD started = 0;         // GetTickCount at start
  DWORD duration = 0;        // milliseconds
  bool fails = false;
  std::string application, database;  // where it runs, for the log
  // What the operation stores when it completes, in one change: nothing before, so a cancel
  // or a failure leaves the database as it was.
  std::vector<PendingFile> result;
  std::string resultWhat;    // what the files are, for the message when they cannot be stored
  // Changes of other servers' folders, each stored under that server's lock alone once the
  // own files are stored and their lock let go.
  std::vector<PendingChange> elsewhere;
  // Each file the result replaces (full path) with a fingerprint of it as the operation
  // read it: a file changed meanwhile stops the commit, so no answered change is lost.
  std::vector<std::pair<std::string, std::string>> basis;
};

struct FilterSequence;  // a filter read, store or verification under way (qor_server_filters.cpp)

struct Context {
  bool used = false;
  uint32_t serial = 0;       // never repeated in the process: outline handles check it
  bool local = false;
  QORHINST instance = 0;
  std::string server;        // empty for the local context
  std::string user;
  std::string userId;        // the principal logged in: a re-created namesake is not it
  bool ended = false;        // its user went away: every call refuses it until it is logged out
  Reason endedText;          // why, when an administrator logged it off
  uint32_t session = 0;      // its entry in the server's session list (0 none)
  std::vector<uint32_t> yarlSessions;  // admin-language sessions it opened beside its own
  uint64_t checkedStore[2] = {};  // size and time of the store's gen.txt when the last full check passed
  uint16_t access = 0;
  std::string application, database;  // the active database
  Process process;
  bool reportOpen = false;   // between QorBeginReport and QorEndReport
  std::string reportInput;
  std::vector<std::string> reportOutput;
  size_t reportNext = 0;
  bool reportRan = false;    // QorReport ran: an end is allowed and not needed
  bool calcOpen = false;     // between QorBeginCalc and QorEndCalc
  std::string calcInput;
  std::shared_ptr<FilterSequence> filter;  // between a filter call and its closing row call
  // Outline change records read on the context: every block of every read, kept until a free
  // has matched each read (the handles of the reads not yet matched) or the log-out.
  std::vector<void *> otlBlocks;
  std::vector<uint32_t> otlReads;
  std::map<std::string, std::string> aliasTables;  // "application:database" -> active alias table
};
// Frees every outline change record read on the context (qor_server_otlchange.cpp).
void releaseOtlChanges(Context &context);

// One lock for all library state; calls hold it from start to end.
std::recursive_mutex &libraryLock();

Instance *findInstance(QORHINST instance);
Context *findContext(QORHCTX context);
QORHCTX addContext(const Context &context);
void removeContext(QORHCTX context);
// Contexts of this process logged in as a renamed user follow the new name.
void renameContextUser(const std::string &server, const std::string &from, const std::string &to);

// Sends a message through the instance's callback. Levels: 4 error shown to the user,
// 2 an outcome the caller tests for. Inside a call the message waits until the call has
// let go of the store and library locks, so a callback may block or call back in.
// A message of the table, in the console's language.
void report(QORHINST instance, int32_t number, int level, Msg id, const std::vector<std::string> &args);
// The same with a text already made (a portable reader's reason made by messageFor, the calc
// checker's finding), passed on well formed: no text is composed in English and read back.
void report(QORHINST instance, int32_t number, int level, const std::string &text);
void beginCall();
void endCall();
// This thread is inside one of the library's calls and not in a callback of the client's
// (the server works on its own paths).
bool insideCall();
// Held while the client's own code runs from inside a call (its allocation, free and message
// callbacks): the library's file calls it makes meet the client-path rule, on the name and
// on the opened file, as outside a call.
class ClientRule {
 public:
  ClientRule();
  ~ClientRule();
  ClientRule(const ClientRule &) = delete;
  ClientRule &operator=(const ClientRule &) = delete;

 private:
  int outer_;
};
// A file a client named, read whole through qorOpenClientFile (the client-path rule checks the
// opened file), or written whole through QorClientFileWriter: made new in its checked folder,
// or staged beside the file there and renamed over it through checked handles; an append
// stages the bytes the file has (read as a read is) followed by data.
bool readClientFile(const std::string &path, std::string &data);
bool writeClientFile(const std::string &path, const std::string &data, bool append = false);
// The text of the latest message this thread's call has reported, "" when none waits.
std::string lastMessageText();
// Hands the waiting messages of this thread to their callbacks (when no call is open on it).
void deliverMessages(bool evenInsideACall = false);
// Reports status at level 4 with the message (a check's reason, or a text already made) and
// returns it.
QORSTS fail(QORHINST instance, QORSTS status, Msg id, const std::vector<std::string> &args);
QORSTS fail(QORHINST instance, QORSTS status, const Reason &why);
QORSTS fail(QORHINST instance, QORSTS status, const std::string &text);

// Journal entry and injected failure for a call: returns the injected status, or 0.
QORSTS enter(const char *call);
// Sleeps as long as the setting QORAPIN_DELAY asks for this call (outside the library lock,
// so other threads' calls go on) and journals the delay.
void delayCall(const char *call);
QORSTS leave(const char *call, QORSTS status);

// Blocks handed to the caller: from the instance's allocation callback.
void *allocBlock(QORHINST instance, size_t size);
// Takes a block back (QorFree): QOR_STS_ARGUMENT for one not handed out to that instance.
QORSTS freeBlock(QORHINST instance, void *block);

// Settings
uint32_t storeLockWait();        // ms a call waits for another client's store lock
std::string installRoot();       // VAREZIVAD with a trailing backslash
std::string storeRoot();         // QORSTORE, or <root>server\ ; trailing backslash
std::string clientRoot();        // <root>client\ .
// The longest path, in bytes, the file calls of a client take; a client path past it is refused.
const size_t kClientPathMax = MAX_PATH - 1;
uint32_t processDuration();
bool takeProcessFailure();
// The count of password derivations a test asks for (test build only; 0 when none).
uint32_t testHashIterations();

// ----- The store on disk (qor_server_store.cpp) -----

// A user (kind 1) or a group (kind 2): one namespace, names unique regardless of case.
// Groups have no password.
struct User {
  std::string name;
  uint16_t kind = 1;
  uint16_t access = 0;
  uint32_t iterations = 0;
  std::string salt, hash;  // hex
  uint8_t inactive = 0;      // an inactive user cannot log in
  uint8_t passwordFlag = 0;  // set by administrators, cleared by every password change
  std::string id;            // given at creation, kept through renames; empty in old stores
  // External authentication: kind 1 keeps no password here, and the user cannot log in to a
  // server without an external authority.
  uint16_t authKind = 0;
  std::string protocol, connection;
};
// The calc scripts a principal may run on a database without database rights (0x0020);
// all: every script. A principal without an entry may run every script.
struct CalcList {
  std::string user, application, database;
  uint8_t all = 1;
  std::vector<std::string> names;
};
// A row of a security filter: an access level (0, 0x0111 or 0x0113) and a member
// member-set text (qor_member_set.h).
struct FilterRow {
  uint16_t access = 0;
  std::string text;
};
// A security filter defined on a database, with its rows in order.
struct Filter {
  std::string application, database, name;
  std::vector<FilterRow> rows;
};
// One user's membership of one group.
struct Member {
  std::string user, group;
};
struct AppAccess {
  std::string user, application;
  uint16_t access = 0;
};
struct DbAccess {
  std::string user, application, database;
  uint16_t access = 0;
  std::string filter;
};
struct Lock {
  uint32_t type = 0;
  std::string application, database, object, user;
};
// The users and groups of a server, shared between copies until one of them is changed, and
// each user shared on its own: a call reads a large server's users without copying them, and
// a change copies the pointers and the users it changes, not every user.
class UserList {
  typedef std::vector<std::shared_ptr<User>> Items;

 public:
  class const_iterator {
   public:
    explicit const_iterator(Items::const_iterator it) : it_(it) {}
    const User &operator*() const { return **it_; }
    const User *operator->() const { return it_->get(); }
    const_iterator &operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const const_iterator &o) const { return it_ == o.it_; }
    bool operator!=(const const_iterator &o) const { return it_ != o.it_; }
   private:
    Items::const_iterator it_;
  };
  const_iterator begin() const { return const_iterator(list_->begin()); }
  const_iterator end() const { return const_iterator(list_->end()); }
  size_t size() const { return list_->size(); }
  bool empty() const { return list_->empty(); }
  const User &operator[](size_t i) const { return *(*list_)[i]; }
  // The same user record in both lists (so unchanged).
  bool shares(size_t i, const UserList &other, size_t j) const { return (*list_)[i] == (*other.list_)[j]; }
  // The i-th user to change, made this list's own first.
  User &edit(size_t i) {
    std::shared_ptr<User> &u = items()[i];
    if (u.use_count() > 1) u = std::make_shared<User>(*u);
    return *u;
  }
  void push_back(const User &u) { items().push_back(std::make_shared<User>(u)); }
  void reserve(size_t n) { items().reserve(n); }
  template <typename Pred>
  void eraseIf(Pred pred) {
    Items &all = items();
    Items kept;
    kept.reserve(all.size());
    for (std::shared_ptr<User> &u : all)
      if (!pred(static_cast<const User &>(*u))) kept.push_back(u);
    all.swap(kept);
  }

 private:
  Items &items() {
    if (list_.use_count() > 1) list_ = std::make_shared<Items>(*list_);
    return *list_;
  }
  std::shared_ptr<Items> list_ = std::make_shared<Items>();
};

// Security and locks of one server: users.txt, access.txt and locks.txt of its folder.
struct ServerData {
  UserList users;
  std::vector<AppAccess> appAccess;
  std::vector<DbAccess> dbAccess;
  std::vector<Lock> locks;
  std::vector<Member> members;
  std::vector<CalcList> calcLists;
  std::vector<Filter> filters;
};

// Holds a server folder's lock (a named mutex whose waiters are served in turn, and the
// folder's lock file) for the length of a call, so that two processes never interleave a
// read-modify-write. The bound covers waiting only: busy() tells a lock another client kept
// too long from one that could not be taken at all. Taking it first rolls back a change a
// failed client left unfinished (or finishes the clean-up of one that was committed) and,
// once per process, removes left-over asides and staged files that no journal names.
const char kStoreLockName[] = "store.lck";  // the lock file in the locked folder
class StoreLock {
 public:
  explicit StoreLock(const std::string &dir);
  ~StoreLock();
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool busy() const { return busy_; }
 private:
  void release();  // the mutex, when held
  HANDLE handle_;
  HANDLE mutex_ = nullptr;
  bool busy_ = false;
};

// One change of a server folder that spans files and folders, made all or nothing: the
// steps are recorded in change.txt, new files written beside the old ones, the steps carried
// out and the record deleted; any failure undoes the steps done. A change.txt found when the lock is next taken
// belongs to a client that died mid-way and is rolled back. Paths are relative to the folder.
struct CachedServer;
class StoreChange {
 public:
  explicit StoreChange(const std::string &dir) : dir_(dir) {}
  void file(const std::string &path, const std::string &data);  // write or replace
  void append(const std::string &path, const std::string &data);  // add at the end
  void remove(const std::string &path);                         // a file or a folder
  void move(const std::string &from, const std::string &to);    // a file or a folder
  // Stores the server's security and locks: the record files whose text differs from what
  // the folder holds (all of them when all is set or the folder was not read by this process).
  void records(const ServerData &data, bool all = false);
  bool commit();
 private:
  void remember();  // the committed records become what later calls of this process read
  struct Step {
    char kind;  // F file, A append, M move, R remove (a move aside, deleted after the commit)
    std::string from, to, data;
    bool existed = false;
  };
  bool step();  // counts the change's steps for injected failures
  std::string dir_;
  std::vector<Step> steps_;
  int count_ = 0;
  std::shared_ptr<CachedServer> records_;
};
bool rollBackChange(const std::string &dir);
// Deletes the folder once the current store lock is let go (a committed change's removal).
void removeAfterUnlock(const std::string &path);

bool sameName(const std::string &a, const std::string &b);  // ASCII case ignored
bool fileExists(const std::string &path);
bool dirExists(const std::string &path);
bool readFile(const std::string &path, std::string &data);
// A file of the store as messages name it: relative to its server's folder, so that no client
// is told where the store lies; a path outside the store as it is.
std::string storeName(const std::string &path);
// Reads a store file a change cannot go on without: empty when it was read whole (found) or is
// not there (data empty, found false); otherwise the refusal naming the file (storeName) and the
// cause (held open by another program, access denied), on which the caller changes nothing.
Reason readNeededFile(const std::string &path, std::string &data, bool &found);
// Writes beside the file and replaces it only when the whole write succeeded.
bool writeFileAtomic(const std::string &path, const std::string &data);
// The same, staged in another folder of the volume (a small one): a folder of many files is
// searched for the final name only, which matters where a lookup reads the whole folder.
bool writeFileThrough(const std::string &path, const std::string &stageDir, const std::string &data);
// The folder and all it holds removed; a link or junction in it, or at path, is taken off
// itself (where the platform can: Wine leaves a link to a folder where it is), never what it
// leads to. True when the folder is gone (qor_server_removal.cpp).
bool removeTree(const std::string &path);
// The file at path deleted, or the link there, never what a link leads to.
bool removeStoreFile(const std::string &path);
// Whether path is a link or junction, under Wine a link to a file too (which it lists as the file).
bool linkAt(const std::string &path);
bool copyTree(const std::string &from, const std::string &to);
// The files and folders below a folder (paths relative to it, sorted), with each file's size
// and time of last write: two lists taken apart are equal when nothing changed between.
struct TreeFile {
  std::string path;
  bool folder = false;
  uint64_t size = 0, time = 0;
  bool operator==(const TreeFile &o) const {
    return path == o.path && folder == o.folder && size == o.size && time == o.time;
  }
};
std::vector<TreeFile> listTree(const std::string &dir);  // dir with a trailing backslash
// Brings the copy in folder to (holding the files of list have) to the files of list want
// of folder from: copies what is new or changed, removes what is gone. A file that vanished
// from the source meanwhile is skipped; one that cannot be copied fails it, named in failed
// (when given) with the cause as the last error.
bool syncTree(const std::string &from, const std::string &to, const std::vector<TreeFile> &want,
              const std::vector<TreeFile> &have, std::string *failed = nullptr);

std::string serverDir(const std::string &server);  // with trailing backslash
// Reads the folder's security and locks; a process keeps what it read or wrote last, and reads
// the files again only when another client (or a hand) changed them.
bool loadServer(const std::string &dir, ServerData &data);
void forgetServer(const std::string &dir);
bool saveSecurity(const std::string &dir, const ServerData &data);
// A filter of that name (letter case ignored) is defined on app:db.
bool filterExists(const ServerData &data, const std::string &app, const std::string &db, const std::string &name);
bool saveLocks(const std::string &dir, const ServerData &data);
// The texts of users.txt, access.txt and locks.txt, for a change that stores them with more.
std::string usersText(const ServerData &data);
std::string accessText(const ServerData &data);
std::string locksText(const ServerData &data);
std::string newUserId();
// Server settings: "key=value" lines of settings.txt in the server folder ("" when absent).
std::string serverSetting(const std::string &dir, const std::string &key);
bool saveServerSetting(const std::string &dir, const std::string &key, const std::string &value);
const User *findUser(const ServerData &data, const std::string &name);
User *editUser(ServerData &data, const std::string &name);  // the user to change

// Fields of the store's record files: bytes that could end a field, a list item or a line
// (and "%") are written as %XX, so no byte of a name acts as a separator.
std::string encodeField(const std::string &text);
std::string decodeField(const std::string &text);
// The one rule for a name that becomes a file or folder name inside the store (objects,
// data files, scripts, SQL sources): well-formed code page 932, no separator, drive, "..",
// wildcard or device name. Empty when acceptable, otherwise the reason.
Reason confineName(const std::string &name, size_t limit, const char *what);

// Name rules: empty when the name is acceptable, otherwise the reason.
Reason checkServerName(const std::string &name);
Reason checkUserName(const std::string &name);
// Applications, databases and objects; what names the kind in the refusal.
Reason checkObjectName(const std::string &name, const char *what = "object");
bool reservedDeviceName(const std::string &name);      // NUL, CON, COM1... with any extension
// A name looked up by the call that takes it (an alias table, a dimension, a location alias)
// rather than made into a file: at most limit bytes of well-formed code page 932.
Reason checkNameText(const std::string &name, size_t limit, const char *what);
// A user's password: 1 to QOR_PASSWORD_MAX bytes of well-formed code page 932.
Reason checkPassword(const std::string &password);
// A password kept to log in with elsewhere (a partner's, a link's, a location alias's): the
// rule of a user's, empty allowed.
Reason checkKeptPassword(const std::string &password);

// A name a call takes, with the rule above it is checked by: Application, Database and Object
// by checkObjectName (naming that kind), User by checkUserName (users, groups, filters),
// Server by checkServerName, File by confineName with the field's limit and kind, Text by
// checkNameText with the field's limit and kind.
struct NameArg {
  enum Rule { Application, Database, Object, User, Server, File, Text } rule;
  const char *name;
  size_t limit = 0;
  const char *what = nullptr;
};
// Checks a call's names where the call takes them, before any store work, so that a refusal
// costs the same whatever a name's length: the first name its rule refuses is reported on
// the context's instance (QOR_STS_NAME). A null or empty name is left to the call (some take
// none there), and so is an unknown context.
QORSTS refuseNames(QORHCTX context, std::initializer_list<NameArg> names);
// The same on a server context only: on the local context such arguments name client files,
// whose paths are confined where the call opens them.
QORSTS refuseServerNames(QORHCTX context, std::initializer_list<NameArg> names);

bool hashPassword(const std::string &password, User &user);
bool checkUserPassword(const std::string &password, const User &user);
// Costs what checking a password costs, for names that have none, so that time does not tell them.
void spendLikeAPasswordCheck(const std::string &password);
std::string randomPassword();

// Creates the server folder with its first supervisor when it does not exist. The
// password comes from the setting QORADMINPASSWORD, else a random one is written to
// FIRST_PASSWORD.TXT in the server folder; *notice receives where to find it.
QORSTS createServer(const std::string &server, std::string *notice);

void appendLog(const std::string &path, const std::string &text);
// A line of the table in the log, in the console's language.
void appendLog(const std::string &path, Msg id, const std::vector<std::string> &args);
std::string serverLogPath(const std::string &server);
std::string appLogPath(const std::string &server, const std::string &application);

// ----- Client files (qor_server_clientpath.cpp) -----

// The path, resolved as Windows opens it (full path, "..", short names, links), lies in the
// store root (letter case ignored); a file with more than one name counts as inside too.
bool clientPathInStore(const std::string &path);
// 0 for a client file the caller may name; otherwise reports the refusal (QOR_STS_FILE).
QORSTS confineClientPath(QORHINST instance, const std::string &path);

// ----- Sessions and access (qor_server_login.cpp) -----

// A logged-in server context with its server's data freshly read and its folder locked.
struct ServerCall {
  Context *context = nullptr;
  std::string dir;
  ServerData data;
  std::unique_ptr<StoreLock> lock;
};
// Checks the context (a server context whose user still exists) and loads its server.
QORSTS openServerCall(QORHCTX context, ServerCall &call);

// Effective access combines a user's own grants with those of every group they belong to:
// the union of the access bits, which for the nested application and database levels is
// the highest of them. A supervisor word (own or a group's) makes the user a supervisor.
// Full application rights (0x0200) give full access (0x0137) to every database of it.
std::vector<std::string> principalsOf(const ServerData &data, const std::string &name);
uint16_t serverAccessOf(const ServerData &data, const std::string &user);
uint16_t appAccessOf(const ServerData &data, const std::string &user, const std::string &application);
uint16_t dbAccessOf(const ServerData &data, const std::string &user, const std::string &application,
                    const std::string &database);
bool isSupervisor(const ServerData &data, const std::string &user);
// The user or one of their groups holds some grant in the application or one of its databases.
bool anyAccessIn(const ServerData &data, const std::string &user, const std::string &application);
// A user without database rights runs a calc script when one of the principals that grant
// them calculation (0x0004) on the database allows it by its calc list; a list names scripts
// of that database only (scriptHere: the script is stored in it, on its server).
bool mayRunCalc(const ServerData &data, const std::string &user, const std::string &application,
                const std::string &database, const std::string &script, bool scriptHere);
// What the principal itself was granted (no groups); 0xFFFF for a supervisor principal.
uint16_t ownAppAccess(const ServerData &data, const std::string &principal, const std::string &application);
uint16_t ownDbAccess(const ServerData &data, const std::string &principal, const std::string &application,
                     const std::string &database);

// The call's user is a supervisor or holds the right to administer users and groups.
bool isAdministrator(uint16_t access);
// Some active user is still a supervisor: every change of users and groups keeps one.
bool hasSupervisor(const ServerData &data);

// The most entries a list hands out: its count is 16 bits wide. A test aid (failure point
// "list:limit=N") lowers it, so that a test reaches it without 65,536 entries.
size_t listLimit();
// Hands entries out as one block from the allocation callback (none when empty).
template <typename Entry>
QORSTS handOut(QORHINST inst, const std::vector<Entry> &entries, uint16_t *count, Entry **list) {
  *count = 0;
  *list = nullptr;
  if (entries.empty()) return 0;
  if (entries.size() > listLimit()) return fail(inst, QOR_STS_MEMORY, "The list is too long");
  Entry *block = (Entry *)allocBlock(inst, entries.size() * sizeof(Entry));
  if (!block) return fail(inst, QOR_STS_MEMORY, "Out of memory");
  memcpy(block, entries.data(), entries.size() * sizeof(Entry));
  *count = (uint16_t)entries.size();
  *list = block;
  return 0;
}
// Text of a fixed-size field that may lack its terminating NUL.
std::string fieldText(const char *field, size_t size);
void copyField(char *to, size_t size, const std::string &from);

// Application and database folders of a context's namespace (server store or client folder).
std::string namespaceRoot(const Context &context);
std::vector<std::string> listDirs(const std::string &dir);

// A log-in stored with a partition, checked at its server like a log-in there: one password
// derivation at the store's count, a failure counted toward the name's slow-down. data
// receives the server's records when it can be read.
enum class StoredLoginResult { Good, NoServer, Store, Refused, Inactive };
StoredLoginResult checkStoredLogin(const std::string &server, const std::string &user, const std::string &password,
                                   ServerData &data);
// The partner of a partition of own ("application:database") reached with that log-in: the
// check at the partner's server, then the partner database and the access bits needs there
// (doing says what the access is for: "read from", "write to"). A refusal fails with a
// message naming own and the partner. Called without any server lock held: it takes the
// partner's.
QORSTS checkPartnerLogin(QORHINST inst, const std::string &own, const std::string &server, const std::string &app,
                         const std::string &db, const std::string &user, const std::string &password, uint16_t needs,
                         const char *doing);

// ----- Namespaces (qor_server_objects.cpp) -----

// What a call works on: a server store (locked, security read) or the client folder.
struct Scope {
  Context *context = nullptr;
  QORHINST instance = 0;
  std::string root;  // folder holding the application folders, trailing backslash
  ServerCall call;   // server scopes only
  bool local() const { return context->local; }
};
QORSTS openScope(QORHCTX context, Scope &scope);
// The restructure's part of the store: reads the put outline of the active database with
// its change log, stamps its header, and gives the outline without the log and the cells
// the option keeps as files to store when the operation completes (qor_server_dbinfo.cpp).
// The outline is read from fromPath when given (a built outline not yet stored) and stored
// in the database's place.
QORSTS takeRestructureOutline(Scope &scope, uint16_t option, std::vector<PendingFile> &result,
                              const std::string &fromPath = std::string());
// The restructure's record of outline changes: for each activated partition in which the
// active database sends outline changes, the change set from the outline as last
// restructured to doc (with its change log) appended to the partition's change file and its
// outline time set to stamp; and outline, the outline as restructured now, kept for the next
// (qor_server_otlchange.cpp). Files to store with the restructure go to result.
QORSTS recordOutlineChanges(Scope &scope, const ::OutlineDocument *doc, const ::OutlineMember *root, uint32_t stamp,
                            const std::string &outline, std::vector<PendingFile> &result);
// The file behind a rules or data object: a server object through the context of its server,
// a client file (the name is its path) through the local context (qor_server_dimbuild.cpp).
QORSTS dataObjectPath(QORHCTX context, uint32_t type, const char *application, const char *database,
                      const char *name, std::string &path);
// The rows of the scope's server's simulated SQL source that a request of twelve slots
// names (see qORReadSQLRecords); journals only the connection and query slots, never the
// log-in (qor_server_records.cpp).
QORSTS readSqlRows(Scope &scope, const char *const *request, std::vector<std::string> &rows);
// Starts the context's asynchronous operation (1 restructure, 2 calculation, 3 replication)
// with what it stores when it completes, in its own server and elsewhere
// (qor_server_process.cpp).
QORSTS startProcess(Scope &scope, uint16_t action, std::vector<PendingFile> result, const std::string &what,
                    std::vector<PendingChange> elsewhere = std::vector<PendingChange>());
// The name of operation action (1 restructure, 2 calculation, 3 replication, 4 export, 5
// archive, 6 restore) in the console's language.
std::string operationName(uint16_t action);
// The application log's line for an operation of the context that the call did not start:
// failed (the store, memory or the run itself), or refused with the reason the call gave. Gives
// st back; nothing is logged when st is 0 or the context has no database of a server.
QORSTS logNotStarted(QORHCTX context, const std::string &what, QORSTS st);
// Refuses while the context's operation runs; stores the result of one that completed
// without being polled. Every operation settles the last before it reads the store.
QORSTS settleProcess(Scope &scope);
// The context's active database, loaded, with the access needed; otherwise reports.
QORSTS activeScope(QORHCTX context, Scope &scope, uint16_t needed);
// Reads the outline object of the scope's active database for the caller, who checked the
// rights (qor_server_outline.cpp); QorXCloseOutline frees it.
QORSTS readActiveOutline(Scope &scope, QORXOUTLINE **outline);
// Activating a database loads it and its application (qor_server_appstate.cpp).
QORSTS loadForActivation(Scope &scope, const std::string &application, const std::string &database);
// 0 when the context's active database and its application are loaded; otherwise reports.
QORSTS activeLoaded(Scope &scope);
// 0 when the scope's user may read (or design) at that level; otherwise reports and fails.
QORSTS mayRead(Scope &scope, const std::string &application, const std::string &database);
QORSTS mayDesign(Scope &scope, const std::string &application, const std::string &database);
// A security filter assigned to the user (or a group of theirs) on app:db keeps some cells
// from being read (qor_server_cell_access.cpp); designers see every cell.
bool filtersHideCells(const ServerData &data, const std::string &user, const std::string &application,
                      const std::string &database);
// Checks the names and that the application (and database when given) exist.
QORSTS checkPlace(Scope &scope, const std::string &application, const std::string &database);
std::string placeDir(const Scope &scope, const std::string &application, const std::string &database);
// 0 unless another user holds the object (or any object of app:db) locked; otherwise reports
// QOR_STS_LOCKED. Whatever replaces objects respects the locks as delete and rename do.
QORSTS objectNotLockedByOther(Scope &scope, uint32_t type, const std::string &application, const std::string &database,
                              const std::string &object);
QORSTS placeNotLockedByOther(Scope &scope, const std::string &application, const std::string &database);
// A path of a server scope relative to its server folder, as store changes name them.
std::string storePath(const Scope &scope, const std::string &path);
std::string objectExtension(uint32_t type);

// ----- Keys and seals (qor_server_keys.cpp) -----

// The store's key files: archive.key of a server folder ("QAK1" and the archives' key, in
// clear) and partition.key at the store's root ("QPK1" and the partition definitions' key
// sealed with this computer's data protection; an older store's key in clear, 32 bytes).
const char kArchiveKeyFile[] = "archive.key";
const char kPartitionKeyFile[] = "partition.key";
const size_t kKeyBytes = 32;
// What opening a key file found.
enum class KeyFile {
  Opened,   // the key
  Absent,   // no file of that name
  NotHere,  // a file that holds no key this computer opens: not a key file, or sealed for
            // another computer or user
  NotNow,   // a file that cannot be read or unsealed at this moment (the cause says why)
};
KeyFile openArchiveKey(const std::string &serverDir, std::string &key, std::string &cause);
// A new archive key and the bytes of its file, for the change that stores it.
bool newArchiveKey(std::string &key, std::string &file);
// The store's partition key, only read: never made or set aside.
KeyFile openPartitionKey(const std::string &root, std::string &key, std::string &cause);
// The store's partition key, made by the first process that needs it (it stays when two
// make one at once). A file that cannot hold this store's key here is set aside as
// partition.key.<tag>.aside for a new key; one that cannot be read or unsealed at this moment
// is kept and the call refused (why says so).
bool partitionStoreKey(const std::string &root, std::string &key, Reason &why);

// The uses of keys drawn from a key file's key, each by a label of its own.
enum class KeyUse {
  ArchiveSeal,           // archives sealed here
  ArchiveSealUnchecked,  // archives taken over from the earlier format, their seal unchecked
  ArchiveKeyId,          // the archive key's id, stored with each archive
  EarlierArchiveSeal,    // the earlier format's archive seals, drawn from the partition key
  PartitionSeal,         // partition definitions' passwords
  PartitionKeyId,        // the partition key's id, in definitions' headers
};
// The key for one use: HMAC-SHA256 of its label under key.
bool drawnKey(const std::string &key, KeyUse use, std::string &out);
// HMAC-SHA256 under key of head then bytes (32 bytes into tag); false when it cannot be made.
bool hmacSha256(const std::string &key, const std::string &head, const std::string &bytes, std::string &tag);
// Every byte compared, however early one differs.
bool sameBytes(const std::string &a, const char *b, size_t n);
bool randomBytes(size_t n, std::string &out);
// Zeroes a secret's bytes, then empties it.
void wipe(std::string &secret);

// A file that may be absent: true with its bytes; false with cause empty when there is no
// such file, with the cause when it is there but cannot be read now.
bool readIfThere(const std::string &path, std::string &data, std::string &cause);
// Why a file or data protection call failed (its GetLastError), in the console's language.
std::string failureCause(DWORD error);
// A file made at its first need by whichever process comes first: written beside it and
// renamed into place, never over one another process made meanwhile. now: what the file
// holds afterwards; false when it cannot be made or read.
bool makeAtFirstNeed(const std::string &path, const std::string &data, std::string &now);

// ----- Archives of databases (qor_server_archives.cpp) -----

// ARCHIVE.arc of the scope's server folder, trailing backslash: one list of archives per server.
std::string archiveDir(const Scope &scope);
// Gives the server its archive key when ARCHIVE.arc holds archives of the earlier format and
// the key is not made yet, taking those over in the same change, once every file there was
// read; started only by a user who may archive and restore (0x0020) a database one of them
// names (any database while a file there cannot be read), or a supervisor; nothing otherwise.
// A reason, with nothing changed, when it cannot be done now (a file there or partition.key
// cannot be read at this moment, archives sealed under a key that is gone are kept); the next
// call tries again. Every call that reads archives calls it first.
Reason takeOverEarlierArchives(const Scope &scope);
// The server's archives that name app:db (every database of app when db is empty), full
// paths, whether or not they open: an archive belongs to the database it was made of and goes
// with it. An archive file that exists but cannot be read may be one of them: none are given
// then and unreadable names it and the cause; so does the take-over's reason when it could not
// be done now.
std::vector<std::string> archivesOf(const Scope &scope, const std::string &application, const std::string &database,
                                    Reason &unreadable);
// The database an archive file names, whether or not it opens; false when no archive content
// reads from it.
bool archiveClaim(const std::string &path, std::string &application, std::string &database);
// The same for an archive file's bytes.
bool archiveBytesClaim(const std::string &bytes, std::string &application, std::string &database);
struct ArchiveContent;
// An archive as the server stores it: the packed content, then its seal under the server's
// archive key (made here when there is none and no archive sealed under a key is kept) over
// this server's name, the archive's name (its file's, from path) and those bytes, so an
// archive edited, or copied under another name or to another server, does not open. unchecked keeps the mark of an archive taken over from an
// earlier format without a seal that could be checked. A reason when it cannot be sealed.
Reason sealArchive(const Scope &scope, const std::string &path, const ArchiveContent &content, bool unchecked,
                   std::string &bytes);
// The content of bytes stored as the archive at path when it is sealed for it under the
// server's archive key and whole; otherwise the refusal, naming the cause (the key, the format,
// the seal or the damage). unchecked, when given: the archive was taken over from an earlier
// format without a seal that could be checked. renaming, when given: the place a rename opens
// the archive for, which the refusal names when the archive key is missing or unreadable.
Reason openArchive(const Scope &scope, const std::string &path, const std::string &bytes, ArchiveContent &content,
                   bool *unchecked = nullptr, const std::string *renaming = nullptr);

// ----- Where objects live (qor_server_layout.cpp) -----

// Separators of a store path, found by characters of code page 932 (a trail byte 0x5C, as in
// 表 or ソ, is none): the first at or after from, the last; npos when there is none.
size_t firstSeparator(const std::string &path, size_t from = 0);
size_t lastSeparator(const std::string &path);
// The path ends in a separator (not in a double-byte character whose trail byte is 0x5C).
bool endsWithSeparator(const std::string &path);

// An object's file in its application or database folder (trailing backslash). A server
// store (spread) keeps each kind in a folder of its own ("TXT.obj": no application or
// database name holds a dot), in one of 256 buckets by a hash of the name as names compare,
// so no folder grows with the store; the client folder keeps its files flat.
std::string objectFile(const std::string &placeDir, uint32_t type, const std::string &name, bool spread = true);
std::string kindFolder(const std::string &placeDir, uint32_t type);
unsigned objectBucket(const std::string &name);
// Makes the missing folders above a path.
bool makeParentFolders(const std::string &path);
struct ObjectFile {
  std::string name, path;
  FILETIME written;
};
// The objects of one kind in a place; stops once more than limit are found.
std::vector<ObjectFile> listKind(const std::string &placeDir, uint32_t type, bool spread, size_t limit);
// The moves (relative to the place folder) that take its objects to the other layout.
std::vector<std::pair<std::string, std::string>> layoutMoves(const std::string &placeDir, bool toSpread);
// Takes a copied application's (with its databases) or database's folder to a layout.
bool relayoutTree(const std::string &dir, bool application, bool toSpread);
// Adds to a change the moves that take a store of flat folders to the spread layout.
void convertLayout(const std::string &serverDir, StoreChange &change);

// A test aid's named failure point inside the store, or false.
bool failurePoint(const char *point);
// The number a test aid gave a failure point (0 when unset).
long failureNumber(const char *point);

// Report output in pieces of whole lines, as the test shape asks (qor_server_query.cpp).
void setReportOutput(Context &context, const std::string &text);
// Runs a report script through the report evaluator over outline and the stored cells of the
// context's active database that the user's filters let him read (none on the local context),
// with the console writer's additions when writer is given. A script error fails with its line
// and token (QOR_STS_REPORT_SCRIPT); out is the output.
QORSTS evaluateReport(QORHCTX context, const OtlOutline &outline, const std::string &text, QorReportWriter *writer,
                      std::string &out);
// Object names the store refuses with their own statuses: device names for every type, and
// for query objects (0x10000000, 0x10000) the composer's statuses 1030009 to 1030011.
QORSTS checkQueryObjectName(QORHINST instance, uint32_t type, const std::string &name);
// An object whose lock is recorded while its file is gone from the store (QOR_STS_NO_OBJECT2).
QORSTS missingFile(QORHINST instance, const std::string &name);

// ----- The outline object of each database (qor_server_dboutline.cpp) -----

// The database's own outline object in its folder (trailing backslash): <database>.OTL.
std::string databaseOutlinePath(const std::string &databaseDir, const std::string &database, bool spread = true);
// The bytes of a new database's outline: its root named after the database, no dimensions;
// a currency outline for a currency database.
bool newDatabaseOutline(const std::string &database, bool currency, std::string &data);
// A store made before every database had its outline object: each database lacking one is
// given one, in one store change with the server setting "outlines" that marks the store
// done (a database whose outline is deleted later stays without).
QORSTS giveDatabasesOutlines(Scope &scope);

// ----- Custom-defined functions (qor_server_functions.cpp) -----

// Adds a function to functions.txt of a server folder; application "-" for the server's own.
// Seeded variables (variables.txt) and verification findings (findings.txt) of a server.
bool addVariable(const std::string &dir, const std::string &application, const std::string &database,
                 const std::string &name, const std::string &value);
// A location alias of a database, its password sealed (aliases.txt of a server folder).
bool addLocationAlias(const std::string &dir, const std::string &application, const std::string &database,
                      const std::string &alias, const std::string &host, const std::string &targetApplication,
                      const std::string &targetDatabase, const std::string &user, const std::string &password);
bool addFinding(const std::string &dir, const std::string &level, const std::string &word, const std::string &text);
bool addFunction(const std::string &dir, const std::string &application, const std::string &name,
                 const std::string &text);

// ----- The session list of a server (qor_server_sessions.cpp) -----

struct YarlSession;
// A new session of this process (source empty) or, for seeding, of another computer; its
// number, or 0 when the list cannot be written. The closing and activation take the folder's
// lock themselves, except sessionActivated, which runs inside a call holding it.
uint32_t openSession(const std::string &dir, const std::string &user, const std::string &userId,
                     const std::string &kind, const std::string &source = std::string());
// count sessions of the user from another computer at once (seeding large lists).
bool openSessions(const std::string &dir, const std::string &user, const std::string &source, uint32_t count);
void closeSession(const std::string &dir, uint32_t number);
// Gives an entry of the list another kind; false when it is not there or cannot be written.
bool setSessionKind(const std::string &dir, uint32_t number, const std::string &kind);
void sessionActivated(const std::string &dir, uint32_t number, const std::string &application,
                      const std::string &database);
// The sessions still alive (the list is cleaned of the others); false when it cannot be read.
bool listSessions(const std::string &dir, const ServerData &data, std::vector<YarlSession> &out);
// Inside a call holding the folder's lock: the session's running request ("" none, which
// also clears a kill), marking requests killed, and logging sessions off (their data locks go
// with them; ended.txt names who did it until the owner logs out).
void sessionRequest(const std::string &dir, uint32_t number, const std::string &request);
bool killSessionRequests(const std::string &dir, const std::vector<uint32_t> &numbers, const std::string &by);
bool endSessions(const std::string &dir, const std::vector<uint32_t> &numbers, const std::string &by);
// Who killed the session's request, or logged the session off; "" when nobody did.
std::string requestKilledBy(const std::string &dir, uint32_t number);
std::string sessionEndedBy(const std::string &dir, uint32_t number);

// ----- Data locks of a server (qor_server_locks.cpp) -----

// Locks on a database's cells, held by a session (0: held by no session, never removed).
struct DataLock {
  std::string application, database, user;
  uint32_t session = 0;
  uint32_t cells = 0;
  int64_t since = 0;
};
bool loadDataLocks(const std::string &dir, std::vector<DataLock> &out);
bool addDataLock(const std::string &dir, const DataLock &lock);
// Removes the locks the sessions hold (they ended); true when nothing was to be written.
bool dropDataLocks(const std::string &dir, const std::vector<uint32_t> &sessions);

// ----- Shared with the outline client library (qor_server_outline.cpp) -----

// Every block handed out is recorded with its instance; a free must name both.
void recordBlock(void *block, QORHINST instance, size_t size = 0);
bool forgetBlock(void *block, QORHINST instance);
// The size a block of this library was allocated with; 0 for any other pointer.
size_t blockSize(const void *block);
// Servers made unreachable by QorTestSetUnreachable or QORAPIN_UNREACHABLE.
bool serverUnreachable(const std::string &server);
QORSTS unreachable(QORHINST instance, const std::string &server);
// Writes the outline object described by lines (see the seeding statement "outline").
bool seedOutline(const std::string &path, const std::string &database, const std::vector<std::string> &lines,
                 std::string *why);

}  // namespace qor

namespace qor {
// Runs an export's body under the library lock; the journal records the call with its
// status, and an injected failure replaces the body. An exception answers an error status. Messages reach the callbacks after.
template <typename Body>
QORSTS runCall(const char *name, Body body) {
  delayCall(name);
  QORSTS status;
  {
    std::lock_guard<std::recursive_mutex> guard(libraryLock());
    beginCall();
    status = enter(name);
    // No exception leaves the library: a caller sees a status, and the store's locks and
    // changes are let go and undone on the way out.
    if (status == 0) {
      try {
        status = body();
      } catch (const std::bad_alloc &) {
        status = QOR_STS_MEMORY;
      } catch (...) {
        status = QOR_STS_STORE;
      }
    }
    status = leave(name, status);
    endCall();
  }
  deliverMessages();
  return status;
}
}  // namespace qor

#define QOR_RUN(name, ...) return qor::runCall(name, [&]() -> QORSTS { return (__VA_ARGS__); })
