// The pending changes of the substitution-variables and location-alias dialogs.
#include "adm_pending.h"

#include <cstring>

#include "adm_text.h"
#include "gc_chars.h"

namespace {

// The name folded by the product's case rule, so that equal keys are names equal regardless
// of case.
void appendFolded(std::string& out, const char* text) {
  // Steps by whole characters, so the second byte of a double-byte character is never folded as a
  // letter of its own.
  for (const char* p = text; *p; p += gcCharLen(p)) {
    unsigned int code = gcFoldLower(gcCharCode(p));
    // The source character's length decides the width written: a two-byte character gives its high
    // byte first, then its low byte, and a single-byte one gives only the low byte.
    if (gcCharLen(p) == 2) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
  }
}

// Texts of a fixed field, bounded by the field even without a terminator.
std::string fieldOf(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// A text that does not fit the field whole leaves it empty: Set refuses such texts first.
void copyText(char* to, size_t size, const char* from) {
  // Clears the whole field first, so no bytes of an earlier text stay behind the new one.
  memset(to, 0, size);
  admTextCopyField(to, size, from);
}

// The limit is size - 1, which keeps one byte for the terminator.
bool pendingFitsField(const char* text, size_t size) { return admTextCheckField(text, strlen(text), size - 1) == ADM_FIELD_FITS; }

// Joins the folded parts, each closed by the byte 0x01, even an empty one. Server "srv" alone
// gives "srv", 0x01, 0x01, 0x01, so it is no prefix of a key with an application, and "ab" + "c"
// cannot equal "a" + "bc".
std::string scopeKey(const std::string& server, const std::string& application, const std::string& database) {
  std::string key;
  appendFolded(key, server.c_str());
  key += '\x01';
  appendFolded(key, application.c_str());
  key += '\x01';
  appendFolded(key, database.c_str());
  key += '\x01';
  return key;
}

// The scope key with the folded name after it. The value is left out, so a variable with a changed
// value still finds its earlier entry.
std::string variableKey(const QorSubstVar& v) {
  std::string key = scopeKey(fieldOf(v.server, sizeof v.server), fieldOf(v.application, sizeof v.application),
                             fieldOf(v.database, sizeof v.database));
  appendFolded(key, fieldOf(v.name, sizeof v.name).c_str());
  return key;
}

// Only the alias name counts: the same alias with another host or user is the same entry.
std::string aliasKey(const AdmAliasRecord& a) {
  std::string key;
  appendFolded(key, fieldOf(a.alias, sizeof a.alias).c_str());
  return key;
}

// Lowers only A to Z (65 + 32 = 97, "a"); bytes outside that range must match exactly.
bool sameAscii(const char* a, const char* b, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
    // Both texts end here together; bytes behind the terminator are not compared.
    if (x == 0) return true;
  }
  // Both fields are full without a terminator and every byte matched.
  return true;
}

// Host, application, database and user equal regardless of ASCII case.
bool sameTarget(const AdmAliasRecord& a, const AdmAliasRecord& b) {
  return sameAscii(a.host, b.host, sizeof a.host) && sameAscii(a.application, b.application, sizeof a.application) &&
         sameAscii(a.database, b.database, sizeof a.database) && sameAscii(a.user, b.user, sizeof a.user);
}

}  // namespace

bool admIsVariableName(const char* name) {
  if (!name || !*name) return false;
  for (const char* p = name; *p; p += gcCharLen(p)) {
    // p stands at the start of a character here, so a second byte with the value of "_" is not
    // taken for one.
    if (*p == '_') continue;
    // A lead byte that counts as a single character has no valid second byte; the name is refused.
    if (gcCharLen(p) == 1 && gcIsLead(static_cast<unsigned char>(*p))) return false;
    if (!(gcCharType(p) & 0x9)) return false;
  }
  return true;
}

void admWipe(void* buffer, size_t size) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(buffer);
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

bool admMayEditVariables(const AdmVarScope& scope, uint16_t serverAccess, const uint16_t* applicationAccess,
                         const uint16_t* databaseAccess) {
  // The narrowest part that is set picks the one word tested. A server word of 0xFFFF therefore
  // does not by itself allow an application or database scope.
  if (scope.application.empty()) return serverAccess == 0xFFFF;
  if (scope.database.empty()) return applicationAccess && (*applicationAccess & 0x0200);
  return databaseAccess && (*databaseAccess & 0x0020);
}

// ----- Substitution variables -----

SubstVarEntry::SubstVarEntry() { memset(&var, 0, sizeof var); }
SubstVarEntry::~SubstVarEntry() {}

// The list keeps ownership; the pointer holds until the entry is removed or replaced.
SubstVarEntry* AdmVariablePending::List::Find(const std::string& key) const {
  auto it = index.find(key);
  return it == index.end() ? nullptr : it->second->get();
}

// Neither text may be null: Set and Delete return early on a null name and turn a null value into
// "" before they call this.
QorSubstVar admVariableRecord(const AdmVarScope& scope, const char* name, const char* value) {
  QorSubstVar v;
  memset(&v, 0, sizeof v);
  copyText(v.server, sizeof v.server, scope.server.c_str());
  copyText(v.application, sizeof v.application, scope.application.c_str());
  copyText(v.database, sizeof v.database, scope.database.c_str());
  copyText(v.name, sizeof v.name, name);
  copyText(v.value, sizeof v.value, value);
  return v;
}

// Takes a copy of the record and replaces an entry with the same key, so a key occurs once in the
// list. The new entry goes to the end, which is also the order of sending.
SubstVarEntry* AdmVariablePending::List::Append(const QorSubstVar& record) {
  std::unique_ptr<SubstVarEntry> entry(new SubstVarEntry);
  entry->var = record;
  entry->key = variableKey(entry->var);
  // A copy, because entry is empty once it has been moved into the list.
  const std::string key = entry->key;
  Remove(key);
  entries.push_back(std::move(entry));
  // Iterators of a std::list stay valid while other entries come and go, so the index may store
  // them.
  index[key] = std::prev(entries.end());
  return entries.back().get();
}

void AdmVariablePending::List::Remove(const std::string& key) {
  auto it = index.find(key);
  if (it == index.end()) return;
  // The entry goes first, through the iterator in the index; the index item must still exist at
  // that point.
  entries.erase(it->second);
  index.erase(it);
}

AdmVariablePending::AdmVariablePending() {}
AdmVariablePending::~AdmVariablePending() {}

// Keeps pointers into the caller's array, so the array must outlive them or be replaced by another
// call here. The pending lists stay as they are: a fresh read does not drop changes not yet sent.
void AdmVariablePending::SetServerVariables(const QorSubstVar* variables, uint32_t count) {
  server_.clear();
  serverOrder_.clear();
  // A variable read afresh is what the server holds now.
  deletedOnServer_.clear();
  serverOrder_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    serverOrder_.emplace_back(variableKey(variables[i]), &variables[i]);
    // emplace leaves an existing key alone: with two records of one key, the lookup finds the
    // first while serverOrder_ lists both.
    server_.emplace(serverOrder_.back().first, &variables[i]);
  }
}

// Looks for the key in turn among the pending creations, the pending deletions and the server's
// variables, and treats it as new when none has it. With "Foo" = "1" on the server, setting "foo"
// to "2" queues the deletion of the old record and a creation, and Rows then shows only the new
// one. The pointer in added refers to the queued entry and holds only as long as that entry.
AdmSetOutcome AdmVariablePending::Set(const AdmVarScope& scope, const char* name, const char* value,
                                      const QorSubstVar** added) {
  if (added) *added = nullptr;
  if (!name || !*name) return AdmSetOutcome::Nothing;
  if (!admIsVariableName(name)) return AdmSetOutcome::BadName;
  if (!value) value = "";
  if (!pendingFitsField(name, sizeof(QorSubstVar::name)) || !pendingFitsField(value, sizeof(QorSubstVar::value)) ||
      !pendingFitsField(scope.server.c_str(), sizeof(QorSubstVar::server)) ||
      !pendingFitsField(scope.application.c_str(), sizeof(QorSubstVar::application)) ||
      !pendingFitsField(scope.database.c_str(), sizeof(QorSubstVar::database)))
    return AdmSetOutcome::TooLong;
  const QorSubstVar typed = admVariableRecord(scope, name, value);
  const std::string key = variableKey(typed);

  // A pending creation is edited in place. Its key stays right because the names differ at most in
  // case, and a deletion queued along with it stays queued.
  if (SubstVarEntry* set = sets_.Find(key)) {
    // Compares exactly, so a name typed in another case counts as a change.
    bool changed = strcmp(set->var.name, typed.name) != 0 || strcmp(set->var.value, typed.value) != 0;
    memcpy(set->var.name, typed.name, sizeof typed.name);
    memcpy(set->var.value, typed.value, sizeof typed.value);
    return changed ? AdmSetOutcome::Refill : AdmSetOutcome::Nothing;
  }
  if (SubstVarEntry* gone = deletes_.Find(key)) {
    // Typing back exactly what was to be deleted withdraws the deletion, and the server's own row
    // shows again.
    if (strcmp(gone->var.name, typed.name) == 0 && strcmp(gone->var.value, typed.value) == 0) {
      deletes_.Remove(key);
      return AdmSetOutcome::Refill;
    }
    // The deletion stays queued, since the old record must go before this one is created.
    SubstVarEntry* entry = sets_.Append(typed);
    if (added) *added = &entry->var;
    return AdmSetOutcome::Added;
  }
  auto onServer = server_.find(key);
  // A key already deleted by Send is still in the array last read, so server_ alone would take it
  // for an existing variable.
  if (onServer != server_.end() && !deletedOnServer_.count(key)) {
    const QorSubstVar& old = *onServer->second;
    if (strcmp(old.name, typed.name) == 0 && strcmp(old.value, typed.value) == 0) return AdmSetOutcome::Nothing;
    // The deletion carries the server's record, not the typed one, so a later Set can recognise a
    // return to it.
    deletes_.Append(old);
    sets_.Append(typed);
    return AdmSetOutcome::Refill;
  }
  SubstVarEntry* entry = sets_.Append(typed);
  if (added) *added = &entry->var;
  return AdmSetOutcome::Added;
}

// For a variable changed earlier, only the creation is withdrawn; the deletion queued with it
// remains, so OK removes the server's variable. For one that was merely new, nothing is left to
// send.
void AdmVariablePending::Delete(const AdmVarScope& scope, const char* name, const char* value) {
  if (!name) return;
  const QorSubstVar item = admVariableRecord(scope, name, value ? value : "");
  const std::string key = variableKey(item);
  if (sets_.Find(key)) {
    sets_.Remove(key);
    return;
  }
  if (!deletes_.Find(key)) deletes_.Append(item);
}

// The pointers lead into the pending entries and the server's array, so they hold only until
// either changes.
std::vector<const QorSubstVar*> AdmVariablePending::Rows(const AdmVarScope& scope) const {
  std::vector<const QorSubstVar*> rows;
  const std::string prefix = scopeKey(scope.server, scope.application, scope.database);
  // The prefix ends with a separator, so database "db" does not match "db2", and what follows it
  // must be a bare name.
  auto inScope = [&](const std::string& key) {
    return key.compare(0, prefix.size(), prefix) == 0 && key.find('\x01', prefix.size()) == std::string::npos;
  };
  for (const auto& entry : sets_.entries)
    if (inScope(entry->key)) rows.push_back(&entry->var);
  for (const auto& v : serverOrder_) {
    const std::string& key = v.first;
    // Hides records that are to be deleted, that a pending creation replaces, or that Send has
    // deleted since the array was read.
    if (!inScope(key) || deletes_.Find(key) || sets_.Find(key) || deletedOnServer_.count(key)) continue;
    rows.push_back(v.second);
  }
  return rows;
}

// May be called again after a failure: entries leave the lists only on success, and
// deletedOnServer_ remembers the finished deletions between calls.
AdmSendResult AdmVariablePending::Send(AdmVariableServer& server) {
  AdmSendResult result;
  for (auto it = deletes_.entries.begin(); it != deletes_.entries.end();) {
    const QorSubstVar& v = (*it)->var;
    uint32_t context = server.ContextOf(v.server);
    if (!context) {
      // Without a connection the entry stays queued and is named, and the run goes on with the
      // next.
      result.skipped.push_back(fieldOf(v.name, sizeof v.name));
      ++it;
      continue;
    }
    // A failed deletion ends the run before any creation, so no creation is sent ahead of a
    // deletion still due.
    if (QORSTS st = server.DeleteVariable(context, v)) {
      result.status = st;
      return result;
    }
    // A copy, since the entry that owns the key is destroyed below.
    const std::string key = (*it)->key;
    deletedOnServer_.insert(key);
    // Steps on before Remove, which would invalidate an iterator still standing on the erased
    // entry.
    ++it;
    deletes_.Remove(key);
  }
  for (auto it = sets_.entries.begin(); it != sets_.entries.end();) {
    const QorSubstVar& v = (*it)->var;
    uint32_t context = server.ContextOf(v.server);
    if (!context) {
      result.skipped.push_back(fieldOf(v.name, sizeof v.name));
      ++it;
      continue;
    }
    const std::string key = (*it)->key;
    if (QORSTS st = server.CreateVariable(context, v)) {
      // The old variable is already gone, perhaps since an earlier call, and its replacement
      // failed. The entry stays in sets_ for the next try.
      if (deletedOnServer_.count(key)) result.lost.push_back(fieldOf(v.name, sizeof v.name));
      result.status = st;
      return result;
    }
    // The name exists on the server again, so it no longer counts as deleted.
    deletedOnServer_.erase(key);
    ++it;
    sets_.Remove(key);
  }
  return result;
}

// ----- Location aliases -----

static_assert(sizeof(AdmAliasRecord) == 212, "an alias record is 212 bytes");

LocationAliasEntry::LocationAliasEntry() { memset(&record, 0, sizeof record); }
// Runs whenever a list drops or replaces the entry, as the lists own their entries through
// unique_ptr.
LocationAliasEntry::~LocationAliasEntry() { admWipe(record.password, sizeof record.password); }

LocationAliasEntry* AdmAliasPending::List::Find(const std::string& key) const {
  auto it = index.find(key);
  return it == index.end() ? nullptr : it->second->get();
}

LocationAliasEntry* AdmAliasPending::List::Append(const AdmAliasRecord& record) {
  std::unique_ptr<LocationAliasEntry> entry(new LocationAliasEntry);
  entry->record = record;
  entry->key = aliasKey(record);
  const std::string key = entry->key;
  Remove(key);
  entries.push_back(std::move(entry));
  index[key] = std::prev(entries.end());
  return entries.back().get();
}

void AdmAliasPending::List::Remove(const std::string& key) {
  auto it = index.find(key);
  if (it == index.end()) return;
  entries.erase(it->second);
  index.erase(it);
}

AdmAliasPending::AdmAliasPending() {}
AdmAliasPending::~AdmAliasPending() { Clear(); }

// Destroying the entries wipes their passwords. The server's array stays known, so Rows then shows
// all of it again.
void AdmAliasPending::Clear() {
  deletes_.entries.clear();
  deletes_.index.clear();
  creates_.entries.clear();
  creates_.index.clear();
  deletedOnServer_.clear();
}

// As with the variables, the pointers lead into the caller's array and the pending lists are kept.
void AdmAliasPending::SetServerAliases(const AdmAliasRecord* aliases, uint32_t count) {
  server_.clear();
  serverOrder_.clear();
  deletedOnServer_.clear();
  serverOrder_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    serverOrder_.emplace_back(aliasKey(aliases[i]), &aliases[i]);
    server_.emplace(serverOrder_.back().first, &aliases[i]);
  }
}

// Follows the order of the variables' Set, but an empty password limits each case: it can keep a
// pending password, withdraw a deletion or confirm an unchanged alias, but never queue a creation.
AdmSetOutcome AdmAliasPending::Set(const AdmAliasRecord& typed, const AdmAliasRecord** added) {
  if (added) *added = nullptr;
  if (!admIsVariableName(fieldOf(typed.alias, sizeof typed.alias).c_str())) return AdmSetOutcome::BadName;
  const std::string key = aliasKey(typed);
  const bool password = typed.password[0] != 0;

  if (LocationAliasEntry* create = creates_.Find(key)) {
    AdmAliasRecord kept = create->record;
    create->record = typed;
    // An empty password means "as typed before", so the earlier one is put back over the typed
    // record.
    if (!password) memcpy(create->record.password, kept.password, sizeof kept.password);
    // The local copy holds the password too and would otherwise leave it on the stack.
    admWipe(kept.password, sizeof kept.password);
    return AdmSetOutcome::Refill;
  }
  if (LocationAliasEntry* gone = deletes_.Find(key)) {
    if (!password) {
      // Without a password only the old alias can come back, which needs the same target; the
      // deletion is then simply withdrawn.
      if (!sameTarget(gone->record, typed)) return AdmSetOutcome::NeedsPassword;
      deletes_.Remove(key);
      return AdmSetOutcome::Refill;
    }
    LocationAliasEntry* entry = creates_.Append(typed);
    if (added) *added = &entry->record;
    return AdmSetOutcome::Added;
  }
  auto onServer = server_.find(key);
  if (onServer != server_.end() && !deletedOnServer_.count(key)) {
    const AdmAliasRecord& old = *onServer->second;
    if (!password) {
      // The alias must match in case as well: changing "Sales" to "sales" needs a deletion and a
      // creation, and so a password.
      bool same = sameTarget(old, typed) && strncmp(old.alias, typed.alias, sizeof old.alias) == 0;
      return same ? AdmSetOutcome::Refill : AdmSetOutcome::NeedsPassword;
    }
    deletes_.Append(old);
    creates_.Append(typed);
    return AdmSetOutcome::Refill;
  }
  if (!password) return AdmSetOutcome::NeedsPassword;
  LocationAliasEntry* entry = creates_.Append(typed);
  if (added) *added = &entry->record;
  return AdmSetOutcome::Added;
}

// Works like the variables' Delete: withdrawing the creation of a changed alias leaves its
// deletion queued.
void AdmAliasPending::Delete(const AdmAliasRecord& item) {
  const std::string key = aliasKey(item);
  if (creates_.Find(key)) {
    creates_.Remove(key);
    return;
  }
  if (!deletes_.Find(key)) deletes_.Append(item);
}

std::vector<const AdmAliasRecord*> AdmAliasPending::Rows() const {
  std::vector<const AdmAliasRecord*> rows;
  for (const auto& entry : creates_.entries) rows.push_back(&entry->record);
  for (const auto& a : serverOrder_) {
    const std::string& key = a.first;
    if (deletes_.Find(key) || creates_.Find(key) || deletedOnServer_.count(key)) continue;
    rows.push_back(a.second);
  }
  return rows;
}

// For a changed alias whose deletion succeeds and whose creation fails, lost names it and creates_
// keeps it; the next call sends only the creation. There is no connection lookup here, so skipped
// stays empty.
AdmSendResult AdmAliasPending::Send(AdmAliasServer& server) {
  AdmSendResult result;
  for (auto it = deletes_.entries.begin(); it != deletes_.entries.end();) {
    const AdmAliasRecord& a = (*it)->record;
    if (QORSTS st = server.DeleteAlias(a.alias)) {
      result.status = st;
      return result;
    }
    const std::string key = (*it)->key;
    deletedOnServer_.insert(key);
    // The step must come before Remove, as in the variables' Send.
    ++it;
    deletes_.Remove(key);
  }
  for (auto it = creates_.entries.begin(); it != creates_.entries.end();) {
    const AdmAliasRecord& a = (*it)->record;
    const std::string key = (*it)->key;
    if (QORSTS st = server.CreateAlias(a)) {
      if (deletedOnServer_.count(key)) result.lost.push_back(fieldOf(a.alias, sizeof a.alias));
      result.status = st;
      return result;
    }
    deletedOnServer_.erase(key);
    ++it;
    creates_.Remove(key);
  }
  return result;
}
