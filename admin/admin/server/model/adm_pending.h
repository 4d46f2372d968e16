// The pending changes of the substitution-variables and location-alias dialogs: what Set and
// Delete queue, what the list shows of a scope, and the run that sends the queue on OK.
// No window handle: the dialogs hold one of these and the tests drive it natively against a
// recording server.
//
// A change of an existing variable or alias is a deletion followed by a creation. On OK
// deletions go first, then creations; each entry leaves its list as soon as the server has
// accepted it, so a retry after a failure sends only what is left, and a creation that fails
// after its deletion went through is named. Lookups in both lists and in the server's array
// go through indexes keyed by the folded names.
#ifndef ADM_PENDING_H
#define ADM_PENDING_H

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "qorapin.h"

// The rule for variable and alias names: letters (of any script), ASCII digits and "_".
bool admIsVariableName(const char* name);

// Wipes a buffer that held a password so that the optimiser keeps the writes.
void admWipe(void* buffer, size_t size);

// ----- Substitution variables -----

// One pending variable: the record, zeroed at construction.
struct SubstVarEntry {
  SubstVarEntry();
  virtual ~SubstVarEntry();
  QorSubstVar var;
  std::string key;  // scope and name folded: the lists' index
};

// The scope a dialog shows: the server, and the application and database when set.
struct AdmVarScope {
  std::string server, application, database;
};

// A record of the scope with the name and value (cut to their fields).
QorSubstVar admVariableRecord(const AdmVarScope& scope, const char* name, const char* value);

// May the user change the variables of the scope: a server scope needs the supervisor word
// (0xFFFF), an application scope 0x0200 in the application's access word, a database scope
// 0x0020 in the database's. A missing word (null) means no.
bool admMayEditVariables(const AdmVarScope& scope, uint16_t serverAccess, const uint16_t* applicationAccess,
                         const uint16_t* databaseAccess);

// What a send on OK does with one connection.
class AdmVariableServer {
 public:
  virtual ~AdmVariableServer() = default;
  // The client-library context of the open connection to the server; 0 when none is open.
  virtual uint32_t ContextOf(const char* server) = 0;
  virtual QORSTS DeleteVariable(uint32_t context, const QorSubstVar& variable) = 0;
  virtual QORSTS CreateVariable(uint32_t context, const QorSubstVar& variable) = 0;
};

// The outcome of a send: done when nothing failed and nothing was skipped.
struct AdmSendResult {
  QORSTS status = 0;                  // the failing call's status (the run stopped there)
  std::vector<std::string> skipped;   // names of entries whose server has no open connection
  std::vector<std::string> lost;      // deleted for a change whose creation then failed
  bool Done() const { return status == 0 && skipped.empty(); }
};

// What Set did to the list.
enum class AdmSetOutcome {
  Nothing,    // nothing changed
  Refill,     // the list must be refilled
  Added,      // one entry was appended; the list takes it as one more item
  BadName,    // the name breaks the rule; nothing changed
  NeedsPassword,  // an alias change needs its password typed; nothing changed
  TooLong,    // a text does not fit its field whole or is not well formed; nothing changed
};

class AdmVariablePending {
 public:
  AdmVariablePending();
  ~AdmVariablePending();
  AdmVariablePending(const AdmVariablePending&) = delete;
  AdmVariablePending& operator=(const AdmVariablePending&) = delete;

  // The server's variables last read (not owned; the dialog keeps and frees the array).
  void SetServerVariables(const QorSubstVar* variables, uint32_t count);

  // Set with the typed name and value in the scope; the added entry's record through added.
  AdmSetOutcome Set(const AdmVarScope& scope, const char* name, const char* value,
                    const QorSubstVar** added = nullptr);
  // Delete of one listed item: withdraws a pending creation or queues a deletion.
  void Delete(const AdmVarScope& scope, const char* name, const char* value);

  // The records the list shows for the scope, in order: pending creations of the scope,
  // then the server's variables of exactly that scope that are not pending deletion.
  std::vector<const QorSubstVar*> Rows(const AdmVarScope& scope) const;

  // Sends the deletions, then the creations.
  AdmSendResult Send(AdmVariableServer& server);

  size_t DeleteCount() const { return deletes_.entries.size(); }
  size_t SetCount() const { return sets_.entries.size(); }

 private:
  typedef std::list<std::unique_ptr<SubstVarEntry>> Entries;
  struct List {
    Entries entries;
    std::unordered_map<std::string, Entries::iterator> index;
    SubstVarEntry* Find(const std::string& key) const;
    SubstVarEntry* Append(const QorSubstVar& record);
    void Remove(const std::string& key);
  };
  List deletes_, sets_;
  std::unordered_map<std::string, const QorSubstVar*> server_;  // by key, the server's variables
  std::vector<std::pair<std::string, const QorSubstVar*>> serverOrder_;
  std::unordered_set<std::string> deletedOnServer_;  // keys whose deletion went through
};

// ----- Location aliases -----

#pragma pack(push, 1)
// One alias: 212 bytes. The server's list leaves the password empty.
struct AdmAliasRecord {
  char host[31];
  char application[9];
  char database[9];
  char user[31];
  char password[101];
  char alias[31];
};
#pragma pack(pop)
// The longest alias password: the log-in it is used for takes no more, though the record's
// field holds a byte more.
constexpr size_t kAdmAliasPasswordBytes = QOR_PASSWORD_MAX;
static_assert(sizeof(AdmAliasRecord) == 212 && sizeof(AdmAliasRecord::password) > kAdmAliasPasswordBytes,
              "the alias record keeps its layout");

// One pending alias: the record, zeroed at construction; its password is wiped when it goes.
struct LocationAliasEntry {
  LocationAliasEntry();
  virtual ~LocationAliasEntry();
  AdmAliasRecord record;
  std::string key;  // the alias folded
};

class AdmAliasServer {
 public:
  virtual ~AdmAliasServer() = default;
  virtual QORSTS DeleteAlias(const char* alias) = 0;
  virtual QORSTS CreateAlias(const AdmAliasRecord& alias) = 0;
};

class AdmAliasPending {
 public:
  AdmAliasPending();
  ~AdmAliasPending();
  AdmAliasPending(const AdmAliasPending&) = delete;
  AdmAliasPending& operator=(const AdmAliasPending&) = delete;

  // The database's aliases last read (not owned).
  void SetServerAliases(const AdmAliasRecord* aliases, uint32_t count);

  // Set with the typed fields (alias, host, application, database and user not empty). The
  // server never shows a password, so a typed password always travels with its alias: on an
  // existing alias it queues a deletion and a creation. An empty password keeps the alias as
  // it is, which only works while nothing else changes (NeedsPassword otherwise).
  AdmSetOutcome Set(const AdmAliasRecord& typed, const AdmAliasRecord** added = nullptr);
  void Delete(const AdmAliasRecord& item);

  // Pending creations, then the server's aliases not pending deletion.
  std::vector<const AdmAliasRecord*> Rows() const;

  AdmSendResult Send(AdmAliasServer& server);

  // Drops every entry, wiping the passwords.
  void Clear();
  size_t DeleteCount() const { return deletes_.entries.size(); }
  size_t CreateCount() const { return creates_.entries.size(); }

 private:
  typedef std::list<std::unique_ptr<LocationAliasEntry>> Entries;
  struct List {
    Entries entries;
    std::unordered_map<std::string, Entries::iterator> index;
    LocationAliasEntry* Find(const std::string& key) const;
    LocationAliasEntry* Append(const AdmAliasRecord& record);
    void Remove(const std::string& key);
  };
  List deletes_, creates_;
  std::unordered_map<std::string, const AdmAliasRecord*> server_;
  std::vector<std::pair<std::string, const AdmAliasRecord*>> serverOrder_;
  std::unordered_set<std::string> deletedOnServer_;
};

#endif
