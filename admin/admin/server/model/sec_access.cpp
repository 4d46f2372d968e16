/*
 * Moves a principal's application and database access, group membership and calc lists between the
 * client library's flat record arrays and linked lists of nodes. A load holds each returned block
 * in a Reply, copies the records into nodes and, for access lists, matches the console user's
 * maxima to the nodes by name through ListIndex. A store copies nodes into one array of fixed-size
 * records and sends it in a single call. The access stores, and the walk that stores calc lists,
 * select nodes by those maxima, so they depend on an earlier load. Applications must be loaded
 * before the databases that hang on their nodes.
 */
#include "sec_access.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gc_chars.h"

namespace {

// Runs one client-library call under the console's wait cursor.
template <typename Call>
QORSTS underWait(const SecClient& c, Call call) {
  // Both hooks are optional and tested separately, so a table may leave out either one.
  if (c.beginWait) c.beginWait();
  QORSTS st = call();
  if (c.endWait) c.endWait();
  return st;
}

// A block the client library handed out, returned with QorFree on every path.
template <typename T>
class Reply {
 public:
  // Keeps a reference to the client table, which must outlive the reply because the destructor
  // calls through it.
  explicit Reply(const SecClient& c) : c_(c) {}
  ~Reply() {
    // The block goes back when the reply leaves scope, also on an early return after a later call
    // failed. Whatever is needed from it has to be copied into nodes before that.
    if (block && c_.QorFree) c_.QorFree(c_.instance, block);
  }
  // A copy would hand the same block to QorFree twice.
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  // The call writes block and count directly through their addresses. Use one reply per call: a
  // second call would overwrite the pointer to the first block, which would then not be freed.
  T* block = nullptr;
  uint16_t count = 0;
  // The entries, none when the call gave no block.
  uint16_t size() const { return block ? count : 0; }

 private:
  // Held by reference, not as a copy of the table.
  const SecClient& c_;
};

// The key of a reply field as the node made from it holds the name: cut to fit the node.
std::string fieldKey(const char* field, size_t width) {
  // The field is copied through secCopyName with its width before the key is made, as the loads do
  // for node names. Keying the raw field could differ from the node's key where the name fills the
  // field.
  char name[32];
  secCopyName(name, width < sizeof name ? width : sizeof name, field, width);
  return secNameKey(name);
}

// The first application node of each name, and the first database node of each application
// and database, so that matching reply records to nodes stays linear in the records.
class ListIndex {
 public:
  // Indexes the nodes present at this moment and stores plain pointers to them. Nodes added later
  // are not found, and the index must not be used after a node is freed.
  explicit ListIndex(SecAppNode* list) {
    for (SecAppNode* app = list; app; app = app->next) {
      const std::string appKey = secNameKey(app->name);
      // emplace keeps an existing entry, so the first of several nodes with the same key wins.
      apps_.emplace(appKey, app);
      for (SecDbNode* db = app->databases; db; db = db->next)
        dbs_.emplace(appKey + '\0' + secNameKey(db->name), db);
    }
  }
  // For a list that belongs to a single application: the application part of the key stays empty,
  // and db() has to be called with a null appField to match. The string is built with a length
  // because a "\0" literal would convert to an empty string.
  explicit ListIndex(SecDbNode* list) {
    for (SecDbNode* db = list; db; db = db->next) dbs_.emplace(std::string(1, '\0') + secNameKey(db->name), db);
  }
  SecAppNode* app(const char* field) const {
    auto at = apps_.find(fieldKey(field, 9));
    return at == apps_.end() ? nullptr : at->second;
  }
  SecDbNode* db(const char* appField, const char* dbField) const {
    // The zero byte keeps the two names apart: without it, "AB" with "C" and "A" with "BC" would
    // share a key.
    auto at = dbs_.find((appField ? fieldKey(appField, 9) : std::string()) + '\0' + fieldKey(dbField, 9));
    return at == dbs_.end() ? nullptr : at->second;
  }

 private:
  std::unordered_map<std::string, SecAppNode*> apps_;
  std::unordered_map<std::string, SecDbNode*> dbs_;
};

// Makes an unlinked node that the caller must append or free; returns null when no node could be
// made.
SecDbNode* newDbNode(const QORDBACCESS& record) {
  SecDbNode* node = secNewDbNode(nullptr);
  if (!node) return nullptr;
  secCopyName(node->name, sizeof node->name, record.database, sizeof record.database);
  node->access = record.access;
  // A second copy of the access as it was read, set equal to access at load time.
  node->accessAsRead = record.access;
  secCopyName(node->filter, sizeof node->filter, record.filter, sizeof record.filter);
  // Derived from the copied text, so a record with an empty filter counts as having none;
  // fillDbRecord relies on this flag when it stores.
  node->hasFilter = node->filter[0] != 0;
  return node;
}

// Database nodes made for a list's applications before they join it: one list per
// application, spliced on only when every call of the load succeeded.
class StagedDatabases {
 public:
  ~StagedDatabases() {
    // Frees nodes that were staged but not spliced. After splice() the heads are null, so nodes
    // that joined an application are not freed here.
    for (auto& s : staged_) secFreeDbList(s.head);
  }
  // Takes ownership of the node and keeps the order of arrival within each application. A null
  // node is ignored, so the result of newDbNode can be passed in unchecked.
  void add(SecAppNode* app, SecDbNode* node) {
    if (!node) return;
    auto at = where_.find(app);
    // where_ holds a position in staged_ and not a pointer, because push_back may move the
    // elements.
    size_t i;
    if (at == where_.end()) {
      i = staged_.size();
      staged_.push_back({app, nullptr, nullptr});
      where_.emplace(app, i);
    } else {
      i = at->second;
    }
    Staged& s = staged_[i];
    if (s.tail) s.tail->next = node;
    else s.head = node;
    s.tail = node;
  }
  void splice() {
    for (auto& s : staged_) {
      // The tail is set up once per application, and the staged nodes go behind any databases the
      // application already has.
      SecListTail<SecDbNode> tail(&s.app->databases);
      for (SecDbNode* node = s.head; node;) {
        // Read before the append, so that the walk does not depend on what append does to the
        // node's link.
        SecDbNode* next = node->next;
        tail.append(node);
        node = next;
      }
      // Ownership has passed to the application's list; without this the destructor would free
      // nodes that are now in use.
      s.head = s.tail = nullptr;
    }
  }

 private:
  struct Staged {
    SecAppNode* app;
    SecDbNode* head;
    SecDbNode* tail;
  };
  std::vector<Staged> staged_;
  std::unordered_map<SecAppNode*, size_t> where_;
};

// The console user's application maxima, fetched before anything is changed.
QORSTS fetchAppMaxima(const SecClient& c, QORHCTX context, Reply<QORAPPACCESS>& reply) {
  // No console connection for the context gives status 1 before any server call is made.
  const char* user = c.consoleUser ? c.consoleUser(context) : nullptr;
  if (!user) return 1;
  if (!c.QorGetApplicationAccess) return SEC_STS_NO_CALL;
  return underWait(c, [&] { return c.QorGetApplicationAccess(context, user, nullptr, &reply.count, &reply.block); });
}

// A null application asks without naming one, as the loads that cover a whole application list do;
// secLoadUserAppDbAccess passes its own.
QORSTS fetchDbMaxima(const SecClient& c, QORHCTX context, const char* application,
                     Reply<QORDBACCESS>& reply) {
  const char* user = c.consoleUser ? c.consoleUser(context) : nullptr;
  if (!user) return 1;
  if (!c.QorGetDatabaseAccess) return SEC_STS_NO_CALL;
  return underWait(c, [&] {
    return c.QorGetDatabaseAccess(context, user, application, nullptr, &reply.count, &reply.block);
  });
}

// Records without a matching node are ignored, and nodes without a record keep the maxAccess they
// had. If a name occurs in several records, the last one counts.
void applyAppMaxima(SecAppNode* list, const Reply<QORAPPACCESS>& maxima) {
  ListIndex index(list);
  for (uint16_t i = 0; i < maxima.size(); ++i)
    if (SecAppNode* node = index.app(maxima.block[i].application)) node->maxAccess = maxima.block[i].maxAccess;
}

// Must run after the database nodes have joined their applications, since the index is built from
// the list here.
void applyDbMaxima(SecAppNode* list, const Reply<QORDBACCESS>& maxima) {
  ListIndex index(list);
  for (uint16_t i = 0; i < maxima.size(); ++i) {
    const QORDBACCESS& r = maxima.block[i];
    if (SecDbNode* node = index.db(r.application, r.database)) node->maxAccess = r.maxAccess;
  }
}

// Whether a list name fits a fixed slot of the client library whole; a name cut short could
// name another principal or object.
bool fitsSlot(const char* name, size_t slot) { return name && strlen(name) < slot; }

// Null stands for a failed allocation, for more than 0xFFFF entries, and also for a count of zero.
// Callers therefore test count && !array where an empty list is allowed. The upper limit matches
// the 16-bit counts of the client library and makes the later casts to uint16_t lossless.
template <typename Record>
Record* newArray(size_t count) {
  if (count == 0 || count > 0xFFFF) return nullptr;
  return static_cast<Record*>(secAlloc(count * sizeof(Record)));
}

// Expects a zeroed record, because the filter is written just when the node has one. The caller
// must have checked that name fits its slot.
void fillDbRecord(QORDBACCESS& r, const char* name, const char* application, const SecDbNode& node) {
  secCopyName(r.user, sizeof r.user, name, strlen(name));
  secCopyName(r.application, sizeof r.application, application, strlen(application));
  secCopyName(r.database, sizeof r.database, node.name, sizeof node.name);
  r.access = node.access;
  if (node.hasFilter) secCopyName(r.filter, sizeof r.filter, node.filter, sizeof node.filter);
}

// Sends database records for the nodes the console user may administer.
int sendDbRecords(const SecClient& c, QORHCTX context, const std::vector<QORDBACCESS>& records) {
  if (!c.QorSetDatabaseAccess) return SEC_STS_NO_CALL;
  // Checked before the cast below, which would otherwise turn 65536 records into a count of 0.
  if (records.size() > 0xFFFF) return 1;
  const uint16_t count = static_cast<uint16_t>(records.size());
  QORDBACCESS* array = newArray<QORDBACCESS>(count);
  if (count && !array) return 1;
  // With no records the array is null and the copy is skipped; the call still goes out with a
  // count of 0.
  if (count) memcpy(array, records.data(), count * sizeof(QORDBACCESS));
  QORSTS st = underWait(c, [&] { return c.QorSetDatabaseAccess(context, count, array); });
  secFree(array);
  return st;
}

}  // namespace

// Replaces the list with all listed applications, without access for a principal but with the
// console user's maxima. A null list pointer counts as nothing to do and returns 0.
int secLoadNewAppAccess(const SecClient& c, QORHCTX context, SecAppNode** list) {
  if (!list) return 0;
  if (!c.QorListApplications) return SEC_STS_NO_CALL;
  Reply<QORAPPNAME> names(c);
  QORSTS st = underWait(c, [&] { return c.QorListApplications(context, &names.count, &names.block); });
  if (st != 0) return st;
  Reply<QORAPPACCESS> maxima(c);
  st = fetchAppMaxima(c, context, maxima);
  if (st != 0) return st;
  SecAppNode* built = nullptr;
  SecListTail<SecAppNode> tail(&built);
  for (uint16_t i = 0; i < names.size(); ++i) {
    SecAppNode* node = secNewAppNode(nullptr);
    if (!node) continue;
    secCopyName(node->name, sizeof node->name, names.block[i].name, sizeof names.block[i].name);
    tail.append(node);
  }
  applyAppMaxima(built, maxima);
  // The old list is freed once both calls have succeeded and the new one is complete, so an error
  // return above leaves the caller's list untouched.
  secFreeAppList(*list);
  *list = built;
  return 0;
}

// Adds databases to the applications already in the list, so secLoadNewAppAccess comes first. It
// appends without looking for databases already there; a second run on the same list would add
// them again.
int secLoadNewDbAccess(const SecClient& c, QORHCTX context, SecAppNode* list) {
  if (!c.QorListDatabases) return SEC_STS_NO_CALL;
  Reply<QORDBNAME> names(c);
  QORSTS st = underWait(c, [&] { return c.QorListDatabases(context, nullptr, &names.count, &names.block); });
  if (st != 0) return st;
  Reply<QORDBACCESS> maxima(c);
  st = fetchDbMaxima(c, context, nullptr, maxima);
  if (st != 0) return st;
  ListIndex index(list);
  StagedDatabases staged;
  for (uint16_t i = 0; i < names.size(); ++i) {
    SecAppNode* app = index.app(names.block[i].application);
    // A database whose application is not in the list is dropped.
    if (!app) continue;
    SecDbNode* node = secNewDbNode(nullptr);
    if (!node) continue;
    secCopyName(node->name, sizeof node->name, names.block[i].database, sizeof names.block[i].database);
    // A new principal's databases start with the flag for all calcs set and no calc list.
    node->allCalcs = 1;
    staged.add(app, node);
  }
  staged.splice();
  // Comes after splice() because the index made at the top was built before these nodes joined the
  // list and cannot find them.
  applyDbMaxima(list, maxima);
  return 0;
}

// Unlike secLoadNewAppAccess, this appends to the list that is passed in and frees nothing, so the
// caller should start from an initialised, normally empty, list.
int secLoadUserAppAccess(const SecClient& c, QORHCTX context, const char* name, SecAppNode** list) {
  if (!list) return 0;
  if (!c.QorGetApplicationAccess) return SEC_STS_NO_CALL;
  Reply<QORAPPACCESS> records(c);
  QORSTS st = underWait(c, [&] {
    return c.QorGetApplicationAccess(context, name, nullptr, &records.count, &records.block);
  });
  if (st != 0) return st;
  // Both replies are complete before the first node is appended, which keeps a refused second call
  // from leaving half a load behind.
  Reply<QORAPPACCESS> maxima(c);
  st = fetchAppMaxima(c, context, maxima);
  if (st != 0) return st;
  SecListTail<SecAppNode> tail(list);
  for (uint16_t i = 0; i < records.size(); ++i) {
    SecAppNode* node = secNewAppNode(nullptr);
    if (!node) continue;
    secCopyName(node->name, sizeof node->name, records.block[i].application, sizeof records.block[i].application);
    node->access = records.block[i].access;
    tail.append(node);
  }
  applyAppMaxima(*list, maxima);
  return 0;
}

// The principal's database records are spread over the application nodes by name. A record whose
// application is not in the list makes no node at all.
int secLoadUserDbAccess(const SecClient& c, QORHCTX context, const char* name, SecAppNode* list) {
  if (!c.QorGetDatabaseAccess) return SEC_STS_NO_CALL;
  Reply<QORDBACCESS> records(c);
  QORSTS st = underWait(c, [&] {
    return c.QorGetDatabaseAccess(context, name, nullptr, nullptr, &records.count, &records.block);
  });
  if (st != 0) return st;
  Reply<QORDBACCESS> maxima(c);
  st = fetchDbMaxima(c, context, nullptr, maxima);
  if (st != 0) return st;
  ListIndex index(list);
  StagedDatabases staged;
  for (uint16_t i = 0; i < records.size(); ++i)
    if (SecAppNode* app = index.app(records.block[i].application)) staged.add(app, newDbNode(records.block[i]));
  staged.splice();
  applyDbMaxima(list, maxima);
  return 0;
}

// Loads one application's databases into a list of their own, with no application nodes involved,
// and appends to what the list holds.
int secLoadUserAppDbAccess(const SecClient& c, QORHCTX context, const char* name, const char* application,
                           SecDbNode** list) {
  if (!list) return 0;
  if (!c.QorGetDatabaseAccess) return SEC_STS_NO_CALL;
  Reply<QORDBACCESS> records(c);
  QORSTS st = underWait(c, [&] {
    return c.QorGetDatabaseAccess(context, name, application, nullptr, &records.count, &records.block);
  });
  if (st != 0) return st;
  Reply<QORDBACCESS> maxima(c);
  st = fetchDbMaxima(c, context, application, maxima);
  if (st != 0) return st;
  SecListTail<SecDbNode> tail(list);
  for (uint16_t i = 0; i < records.size(); ++i) tail.append(newDbNode(records.block[i]));
  ListIndex index(*list);
  for (uint16_t i = 0; i < maxima.size(); ++i)
    if (SecDbNode* node = index.db(nullptr, maxima.block[i].database)) node->maxAccess = maxima.block[i].maxAccess;
  return 0;
}

// Overwrites *list without freeing the old one, so the caller has to pass a list that is empty or
// held elsewhere. On failure neither output is touched.
int secLoadCalcList(const SecClient& c, QORHCTX context, const char* user, const char* application,
                    const char* database, uint8_t* allCalcs, SecCalcNode** list) {
  if (!list || !allCalcs) return 0;
  if (!c.QorGetCalcList) return SEC_STS_NO_CALL;
  Reply<QORCALCNAME> names(c);
  // The call writes to a local value, so a refused call cannot change the caller's flag.
  uint8_t all = 0;
  QORSTS st = underWait(c, [&] {
    return c.QorGetCalcList(context, user, application, database, &all, &names.count, &names.block);
  });
  if (st != 0) return st;
  SecCalcNode* built = nullptr;
  SecListTail<SecCalcNode> tail(&built);
  for (uint16_t i = 0; i < names.size(); ++i) {
    SecCalcNode* node = secNewCalcNode(nullptr);
    if (!node) continue;
    secCopyName(node->name, sizeof node->name, names.block[i].name, sizeof names.block[i].name);
    tail.append(node);
  }
  *list = built;
  *allCalcs = all;
  return 0;
}

// Fetches the calc lists of all databases that need one, with one server call per database.
// Applications and databases must already be loaded.
int secLoadUserCalcLists(const SecClient& c, QORHCTX context, const char* name, SecAppNode* list) {
  std::vector<SecDbNode*> loaded;
  for (SecAppNode* app = list; app; app = app->next) {
    for (SecDbNode* db = app->databases; db; db = db->next) {
      // Passes over databases whose list is already marked as changed, whose access lacks the calc
      // bit, or which hold a list. The last test also matters for ownership, since secLoadCalcList
      // would overwrite the pointer to an existing list.
      if (db->calcListChanged || !(db->access & SEC_DB_CALC_BIT) || db->calcs) continue;
      uint8_t all = static_cast<uint8_t>(db->allCalcs);
      int st = secLoadCalcList(c, context, name, app->name, db->name, &all, &db->calcs);
      if (st != 0) {
        // A refusal leaves every list as it was before this walk.
        for (SecDbNode* undo : loaded) {
          secFreeCalcList(undo->calcs);
          undo->calcs = nullptr;
          undo->calcListChanged = 0;
        }
        return st;
      }
      db->allCalcs = all;
      // The mark keeps a second walk from fetching the list again and makes the list eligible for
      // secStoreUserCalcLists, even if the user edits nothing.
      db->calcListChanged = 1;
      loaded.push_back(db);
    }
  }
  return 0;
}

// Replaces the list with the groups the server reports for the name. The old list is freed after
// the call has succeeded and the new one is built.
int secLoadMembership(const SecClient& c, QORHCTX context, const char* name, SecNameNode** list) {
  if (!list) return 0;
  if (!c.QorGetGroupList) return SEC_STS_NO_CALL;
  Reply<QORGROUPNAME> names(c);
  QORSTS st = underWait(c, [&] { return c.QorGetGroupList(context, name, &names.count, &names.block); });
  if (st != 0) return st;
  SecNameNode* built = nullptr;
  SecListTail<SecNameNode> tail(&built);
  for (uint16_t i = 0; i < names.size(); ++i) {
    char copy[31];
    secCopyName(copy, sizeof copy, names.block[i].name, sizeof names.block[i].name);
    // Empty names are left out and make no node.
    if (copy[0]) tail.append(secNewNameNode(copy));
  }
  secFreeNameList(*list);
  *list = built;
  return 0;
}

// Sends the whole list in one call. An empty list is sent too, with a count of 0 and a null array.
int secStoreMembership(const SecClient& c, QORHCTX context, const char* name, const SecNameNode* list) {
  if (!c.QorSetGroupList) return SEC_STS_NO_CALL;
  size_t count = 0;
  for (const SecNameNode* n = list; n; n = n->next) {
    if (!n->name) continue;
    // One name that is too long stops the store before anything is sent, so no shortened list goes
    // out.
    if (!fitsSlot(n->name, sizeof(QORGROUPNAME))) return 1;
    ++count;
  }
  QORGROUPNAME* array = newArray<QORGROUPNAME>(count);
  if (count && !array) return 1;
  size_t i = 0;
  // This pass must skip exactly the nodes the counting pass skipped; otherwise i would run past
  // the end of the array.
  for (const SecNameNode* n = list; n; n = n->next)
    if (n->name) secCopyName(array[i++].name, sizeof array->name, n->name, strlen(n->name));
  const uint16_t sent = static_cast<uint16_t>(count);
  QORSTS st = underWait(c, [&] { return c.QorSetGroupList(context, name, sent, array); });
  secFree(array);
  return st;
}

// Sends one record for each application on which the console user's maximum has the admin bit.
// With three applications of which two have it, the array holds two records.
int secStoreUserAppAccess(const SecClient& c, QORHCTX context, const char* name, const SecAppNode* list) {
  if (!name || !fitsSlot(name, sizeof(QORAPPACCESS::user))) return 1;
  size_t count = 0;
  for (const SecAppNode* app = list; app; app = app->next)
    if (app->maxAccess & SEC_APP_ADMIN_BIT) ++count;
  // Nothing to send is a success, and it is decided before the check for the call, so it holds
  // even when the table has no entry for it.
  if (count == 0) return 0;
  if (!c.QorSetApplicationAccess) return SEC_STS_NO_CALL;
  QORAPPACCESS* array = newArray<QORAPPACCESS>(count);
  if (!array) return 1;
  size_t i = 0;
  for (const SecAppNode* app = list; app; app = app->next) {
    // The same test as in the count above; the two must change together, because the array is
    // sized by the first.
    if (!(app->maxAccess & SEC_APP_ADMIN_BIT)) continue;
    QORAPPACCESS& r = array[i++];
    secCopyName(r.user, sizeof r.user, name, strlen(name));
    secCopyName(r.application, sizeof r.application, app->name, sizeof app->name);
    r.access = app->access;
  }
  const uint16_t sent = static_cast<uint16_t>(count);
  QORSTS st = underWait(c, [&] { return c.QorSetApplicationAccess(context, sent, array); });
  secFree(array);
  return st;
}

// Only databases on which the console user holds database rights go out: the server refuses
// the whole call for one entry that changes a database the caller may not administer.
int secStoreUserDbAccess(const SecClient& c, QORHCTX context, const char* name, const SecAppNode* list) {
  if (!name || !fitsSlot(name, sizeof(QORDBACCESS::user))) return 1;
  std::vector<QORDBACCESS> records;
  for (const SecAppNode* app = list; app; app = app->next)
    for (const SecDbNode* db = app->databases; db; db = db->next) {
      if (!(db->maxAccess & SEC_DB_ADMIN_BIT)) continue;
      records.emplace_back();
      // fillDbRecord leaves the filter alone for a node without one, so the record must be zero
      // beforehand. The memset also clears any padding between the fields.
      memset(&records.back(), 0, sizeof(QORDBACCESS));
      fillDbRecord(records.back(), name, app->name, *db);
    }
  return sendDbRecords(c, context, records);
}

// The counterpart of secStoreUserDbAccess for one application's separate list. The application
// name comes from the caller here, so it is checked against its slot just like the principal's
// name.
int secStoreAppDbAccess(const SecClient& c, QORHCTX context, const char* name, const char* application,
                        const void*, const SecDbNode* list) {
  if (!name || !fitsSlot(name, sizeof(QORDBACCESS::user))) return 1;
  if (!application || !fitsSlot(application, sizeof(QORDBACCESS::application))) return 1;
  std::vector<QORDBACCESS> records;
  for (const SecDbNode* db = list; db; db = db->next) {
    // Databases the console user may not administer are left out, as in secStoreUserDbAccess.
    if (!(db->maxAccess & SEC_DB_ADMIN_BIT)) continue;
    records.emplace_back();
    memset(&records.back(), 0, sizeof(QORDBACCESS));
    fillDbRecord(records.back(), name, application, *db);
  }
  return sendDbRecords(c, context, records);
}

// Sends the flag and the names together in one call. An empty list goes out with a count of 0 and
// a null array, leaving allCalcs as the only content.
int secStoreCalcList(const SecClient& c, QORHCTX context, const char* user, const char* application,
                     const char* database, uint8_t allCalcs, const SecCalcNode* list) {
  if (!c.QorSetCalcList) return SEC_STS_NO_CALL;
  size_t count = 0;
  for (const SecCalcNode* n = list; n; n = n->next) ++count;
  QORCALCNAME* array = newArray<QORCALCNAME>(count);
  // Also catches more than 0xFFFF names, for which newArray returns null, so the cast below cannot
  // cut the count.
  if (count && !array) return 1;
  size_t i = 0;
  for (const SecCalcNode* n = list; n; n = n->next)
    secCopyName(array[i++].name, sizeof array->name, n->name, sizeof n->name);
  const uint16_t sent = static_cast<uint16_t>(count);
  QORSTS st = underWait(c, [&] {
    return c.QorSetCalcList(context, user, application, database, allCalcs, sent, array);
  });
  secFree(array);
  return st;
}

// Lists go out only for databases the console user administers, where the level takes one.
int secStoreUserCalcLists(const SecClient& c, QORHCTX context, const char* name, const SecAppNode* list) {
  for (const SecAppNode* app = list; app; app = app->next)
    for (const SecDbNode* db = app->databases; db; db = db->next) {
      // All three conditions must hold: the list is marked as changed, the access level takes a
      // list, and the console user's maximum has the admin bit.
      if (!db->calcListChanged || !secDbTakesCalcList(db->access) || !(db->maxAccess & SEC_DB_ADMIN_BIT)) continue;
      int st = secStoreCalcList(c, context, name, app->name, db->name, static_cast<uint8_t>(db->allCalcs), db->calcs);
      // Stops at the first refusal. Lists sent before it stay stored on the server, and since the
      // nodes are const the marks remain, so another run sends the same lists again.
      if (st != 0) return st;
    }
  return 0;
}
