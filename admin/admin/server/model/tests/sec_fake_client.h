// A client table over an in-memory server for the security layer's native tests and benchmark:
// grants per principal, the console user's maxima, membership and calc lists. It records what
// each store sends, can refuse any call, and hands out reply blocks of exactly their size, with
// names filling their fields without terminator where they are that long.
#ifndef SEC_FAKE_CLIENT_H
#define SEC_FAKE_CLIENT_H

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sec_access.h"

namespace secfake {

using Key = std::pair<std::string, std::string>;

// Backs a SecClient table with one shared Server value: a test fills in applications, grants,
// groups and calc lists, runs code against client(), then reads back what was sent. Get calls
// build their reply blocks from the maps here. Set calls only record what they received and leave
// the maps alone, so a later Get still returns the old values. The Qor calls other than Free pass
// through refuse(), which logs them, checks the wait nesting and may fail them. Since the state
// outlives a test, call reset() before each one.
struct Server {
  std::vector<std::string> apps;
  std::vector<Key> dbs;  // application, database
  std::map<std::string, std::map<std::string, uint16_t>> appGrant;  // principal, application
  std::map<std::string, std::map<Key, uint16_t>> dbGrant;           // principal, (app, db)
  std::map<std::string, std::map<Key, std::string>> filter;
  std::map<std::string, std::vector<std::string>> groups;  // principal: groups or members
  // The defaults are also the answer for a user and database without an entry: all is 1 and there
  // are no names.
  struct Calc {
    uint8_t all = 1;
    std::vector<std::string> names;
  };
  std::map<std::string, std::map<Key, Calc>> calcs;
  std::map<std::string, uint16_t> appMax;  // the console user's maxima
  std::map<Key, uint16_t> dbMax;
  std::string consoleUser = "admin";
  bool connected = true;

  std::string failCall;  // this call is refused with status 1051001
  // With 1 here the first matching call passes and the second is refused, as are the ones after
  // it, since the count only goes down.
  int failPass = 0;      // after letting this many of it through
  std::vector<std::string> calls;
  std::vector<QORAPPACCESS> sentApps;
  // Holds the last accepted call only, while sentCalcLists grows by one line per accepted call.
  std::vector<QORDBACCESS> sentDbs;
  std::vector<std::string> sentGroups;
  int setGroupCalls = 0, setAppCalls = 0, setDbCalls = 0;
  std::vector<std::string> sentCalcLists;  // "app/db all: names"
  // Goes up in block() and down in Free(). Zero at the end of a test means that as many blocks
  // were released as were handed out; a positive value is a leak.
  long liveBlocks = 0;
  int waits = 0, waitDepth = 0;
  // Stays true once a call has run at a wait depth other than 1, so a missing BeginWait and a
  // nested one both show.
  bool waitedOutside = false;
};

inline Server& server() {
  static Server s;
  return s;
}

// Also zeroes liveBlocks, so a block still held across a reset would take the count below zero
// when it is freed.
inline void reset() { server() = Server(); }

// A count of zero gives null and is not counted, matching Free(), which ignores null in the count.
// The zeroed memory is what terminates names shorter than their field.
template <typename T>
T* block(size_t count) {
  if (count == 0) return nullptr;
  ++server().liveBlocks;
  return static_cast<T*>(calloc(count, sizeof(T)));
}

// Names fill their field without terminator when they are as long as the field.
inline void put(char* field, size_t width, const std::string& name) {
  // A 9-byte name in a 9-byte field is copied whole and leaves no room for a terminator; a longer
  // one is cut at the width.
  memcpy(field, name.data(), name.size() < width ? name.size() : width);
}

inline std::string text(const char* p) { return p ? p : ""; }

inline bool refuse(const char* call) {
  Server& s = server();
  s.calls.push_back(call);
  if (s.waitDepth != 1) s.waitedOutside = true;
  if (s.failCall != call) return false;
  // The postfix decrement compares the old value: with failPass 1 the first call sees 1 and
  // passes, the second sees 0 and is refused.
  return s.failPass-- <= 0;
}

enum { kRefused = 1051001 };

inline QORSTS QORAPI Free(QORHINST, void* b) {
  if (b) --server().liveBlocks;
  free(b);
  return 0;
}

inline QORSTS QORAPI ListApplications(QORHCTX, uint16_t* count, QORAPPNAME** list) {
  if (refuse("QorListApplications")) return kRefused;
  Server& s = server();
  *count = static_cast<uint16_t>(s.apps.size());
  *list = block<QORAPPNAME>(s.apps.size());
  for (size_t i = 0; i < s.apps.size(); ++i) put((*list)[i].name, 9, s.apps[i]);
  return 0;
}

inline QORSTS QORAPI ListDatabases(QORHCTX, const char*, uint16_t* count, QORDBNAME** list) {
  if (refuse("QorListDatabases")) return kRefused;
  Server& s = server();
  *count = static_cast<uint16_t>(s.dbs.size());
  *list = block<QORDBNAME>(s.dbs.size());
  for (size_t i = 0; i < s.dbs.size(); ++i) {
    put((*list)[i].application, 9, s.dbs[i].first);
    put((*list)[i].database, 9, s.dbs[i].second);
  }
  return 0;
}

inline QORSTS QORAPI GetApplicationAccess(QORHCTX, const char* user, const char*, uint16_t* count,
                                          QORAPPACCESS** list) {
  if (refuse("QorGetApplicationAccess")) return kRefused;
  Server& s = server();
  const std::string who = text(user);
  *count = static_cast<uint16_t>(s.apps.size());
  *list = block<QORAPPACCESS>(s.apps.size());
  for (size_t i = 0; i < s.apps.size(); ++i) {
    QORAPPACCESS& r = (*list)[i];
    put(r.user, 31, who);
    put(r.application, 9, s.apps[i]);
    // Indexing adds a missing entry as 0, so a principal without a grant still gets a row for each
    // application, with no access.
    r.access = s.appGrant[who][s.apps[i]];
    r.maxAccess = who == s.consoleUser ? s.appMax[s.apps[i]] : r.access;
  }
  return 0;
}

inline QORSTS QORAPI GetDatabaseAccess(QORHCTX, const char* user, const char* application, const char*,
                                       uint16_t* count, QORDBACCESS** list) {
  if (refuse("QorGetDatabaseAccess")) return kRefused;
  Server& s = server();
  // A null or empty application selects the databases of every application.
  const std::string who = text(user), app = text(application);
  std::vector<const Key*> rows;
  for (const Key& k : s.dbs)
    if (app.empty() || k.first == app) rows.push_back(&k);
  *count = static_cast<uint16_t>(rows.size());
  *list = block<QORDBACCESS>(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    QORDBACCESS& r = (*list)[i];
    put(r.user, 31, who);
    put(r.application, 9, rows[i]->first);
    put(r.database, 9, rows[i]->second);
    auto g = s.dbGrant.find(who);
    r.access = g == s.dbGrant.end() ? 0 : g->second[*rows[i]];
    // Only the console user has maxima of its own; for other principals the maximum equals the
    // granted access.
    r.maxAccess = who == s.consoleUser ? s.dbMax[*rows[i]] : r.access;
    auto f = s.filter.find(who);
    if (f != s.filter.end() && f->second.count(*rows[i])) put(r.filter, 31, f->second[*rows[i]]);
  }
  return 0;
}

inline QORSTS QORAPI SetApplicationAccess(QORHCTX, uint16_t count, const QORAPPACCESS* list) {
  Server& s = server();
  // Counted before refuse(), so refused attempts are included, unlike in sentApps.
  ++s.setAppCalls;
  if (refuse("QorSetApplicationAccess")) return kRefused;
  s.sentApps.assign(list, list + count);
  return 0;
}

inline QORSTS QORAPI SetDatabaseAccess(QORHCTX, uint16_t count, const QORDBACCESS* list) {
  Server& s = server();
  ++s.setDbCalls;
  if (refuse("QorSetDatabaseAccess")) return kRefused;
  // A count without an array is answered with status 2 and nothing is recorded; a count of 0 may
  // come with null.
  if (count && !list) return 2;
  s.sentDbs.assign(list, list + count);
  return 0;
}

inline QORSTS QORAPI GetGroupList(QORHCTX, const char* name, uint16_t* count, QORGROUPNAME** list) {
  if (refuse("QorGetGroupList")) return kRefused;
  const std::vector<std::string>& names = server().groups[text(name)];
  *count = static_cast<uint16_t>(names.size());
  *list = block<QORGROUPNAME>(names.size());
  for (size_t i = 0; i < names.size(); ++i) put((*list)[i].name, 31, names[i]);
  return 0;
}

inline QORSTS QORAPI SetGroupList(QORHCTX, const char*, uint16_t count, const QORGROUPNAME* list) {
  Server& s = server();
  ++s.setGroupCalls;
  if (refuse("QorSetGroupList")) return kRefused;
  if (count && !list) return 2;
  s.sentGroups.clear();
  for (uint16_t i = 0; i < count; ++i) s.sentGroups.push_back(std::string(list[i].name, strnlen(list[i].name, 31)));
  // The marker lets a test tell an empty array from the null pointer, which leaves the list empty.
  if (count == 0 && list) s.sentGroups.push_back("(array with count 0)");
  return 0;
}

inline QORSTS QORAPI GetCalcList(QORHCTX, const char* user, const char* application, const char* database,
                                 uint8_t* all, uint16_t* count, QORCALCNAME** list) {
  if (refuse("QorGetCalcList")) return kRefused;
  Server& s = server();
  const Server::Calc& c = s.calcs[text(user)][Key(text(application), text(database))];
  *all = c.all;
  *count = static_cast<uint16_t>(c.names.size());
  *list = block<QORCALCNAME>(c.names.size());
  for (size_t i = 0; i < c.names.size(); ++i) put((*list)[i].name, 9, c.names[i]);
  return 0;
}

inline QORSTS QORAPI SetCalcList(QORHCTX, const char*, const char* application, const char* database,
                                 uint8_t all, uint16_t count, const QORCALCNAME* list) {
  if (refuse("QorSetCalcList")) return kRefused;
  std::string line = text(application) + "/" + text(database) + " " + std::to_string(all) + ":";
  // The length is bounded because a name of 9 bytes has no terminator in its field.
  for (uint16_t i = 0; i < count; ++i) line += " " + std::string(list[i].name, strnlen(list[i].name, 9));
  if (count == 0 && list) line += " (array with count 0)";
  server().sentCalcLists.push_back(line);
  return 0;
}

// The pointer belongs to the server's string and is valid until consoleUser changes or reset()
// runs.
inline const char* ConsoleUser(QORHCTX) {
  return server().connected ? server().consoleUser.c_str() : nullptr;
}
inline void BeginWait() {
  ++server().waits;
  ++server().waitDepth;
}
inline void EndWait() { --server().waitDepth; }

inline SecClient client() {
  SecClient c{};
  c.instance = 1;
  c.QorFree = Free;
  c.QorListApplications = ListApplications;
  c.QorListDatabases = ListDatabases;
  c.QorGetApplicationAccess = GetApplicationAccess;
  c.QorGetDatabaseAccess = GetDatabaseAccess;
  c.QorSetApplicationAccess = SetApplicationAccess;
  c.QorSetDatabaseAccess = SetDatabaseAccess;
  c.QorGetGroupList = GetGroupList;
  c.QorSetGroupList = SetGroupList;
  c.QorGetCalcList = GetCalcList;
  c.QorSetCalcList = SetCalcList;
  c.consoleUser = ConsoleUser;
  c.beginWait = BeginWait;
  c.endWait = EndWait;
  return c;
}

}  // namespace secfake

#endif
