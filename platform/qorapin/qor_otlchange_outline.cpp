// Outline changes between the outline model and change sets (see qor_otlchange_outline.h).
#include "qor_otlchange_outline.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "out_file.h"
#include "qor_messages.h"
#include "qorapin_partition.h"

namespace qor {
namespace {

std::string str(const char *text) { return text ? text : ""; }

// Members of a subtree below its top, in outline order.
template <typename Member, typename Fn>
void eachBelow(Member *top, Fn fn) {
  Member *cur = top ? top->firstChild : nullptr;
  while (cur) {
    fn(cur);
    if (cur->firstChild) {
      cur = cur->firstChild;
      continue;
    }
    while (cur != top && !cur->nextSibling) cur = cur->parent;
    cur = cur == top ? nullptr : cur->nextSibling;
  }
}

// ----- Recording -----

// What the change log tells: the name each member had in the outline as last restructured,
// and which members were moved (by their names now).
struct LogView {
  std::unordered_map<std::string, std::string> origin;  // name now -> name before
  std::set<std::string> renamedAway;                    // names before that a rename took
  std::set<std::string> moved;
  explicit LogView(const OutlineChange *log) {
    for (const OutlineChange *c = log; c; c = c->next) {
      if (c->kind == OUT_CHANGE_RENAME && c->names[0] && c->names[1]) {
        const std::string now = c->names[0], was = c->names[1];
        auto it = origin.find(was);
        std::string first = it != origin.end() ? it->second : was;
        if (it != origin.end()) origin.erase(it);
        origin[now] = first;
        renamedAway.insert(first);
        if (moved.erase(was)) moved.insert(now);
      } else if (c->kind == OUT_CHANGE_MOVE && c->names[0]) {
        moved.insert(c->names[0]);
      }
    }
  }
  // The name before of a member named so now; empty when it is new.
  std::string before(const std::string &now) const {
    auto it = origin.find(now);
    if (it != origin.end()) return it->second;
    return renamedAway.count(now) ? std::string() : now;
  }
};

uint8_t shareFlags(uint8_t option) {
  switch (option) {
    case OUT_SHARE_NEVER: return 0x01;
    case OUT_SHARE_LABEL_ONLY: return 0x02;
    case OUT_SHARE_SHARED: return 0x10;
    case OUT_SHARE_DYNAMIC_STORE: return 0x20;
    case OUT_SHARE_DYNAMIC: return 0x40;
    default: return 0;
  }
}
uint8_t shareOption(uint8_t flags) {
  if (flags & 0x10) return OUT_SHARE_SHARED;
  if (flags & 0x02) return OUT_SHARE_LABEL_ONLY;
  if (flags & 0x01) return OUT_SHARE_NEVER;
  if (flags & 0x20) return OUT_SHARE_DYNAMIC_STORE;
  if (flags & 0x40) return OUT_SHARE_DYNAMIC;
  return OUT_SHARE_STORE;
}

// Account word: low byte the time balance (0x01 first, 0x02 last, 0x04 average) and 0x08
// expense reporting; 0x4000 skip missing, 0x8000 skip zero.
uint16_t accountWord(const OutlineMember *m) {
  uint16_t w = 0;
  if (m->timeBalance >= 1 && m->timeBalance <= 3) w |= (uint16_t)(1u << (m->timeBalance - 1));
  if (m->expenseReporting) w |= 0x08;
  if (m->skip & 1) w |= 0x4000;
  if (m->skip & 2) w |= 0x8000;
  return w;
}
void setAccount(OutlineMember *m, uint16_t w) {
  m->timeBalance = (w & 0x01) ? 1 : (w & 0x02) ? 2 : (w & 0x04) ? 3 : 0;
  m->expenseReporting = (w & 0x08) ? 1 : 0;
  m->skip = (uint8_t)(((w & 0x4000) ? 1 : 0) | ((w & 0x8000) ? 2 : 0));
}

uint16_t dimensionTypeCode(uint8_t type) { return type >= OUT_DIM_NONE && type <= OUT_DIM_ATTRIBUTE ? type - 1 : 0; }
uint16_t storageCode(uint8_t storage) { return storage == OUT_STORAGE_DENSE ? 0 : 1; }

// A member's properties into a change, without its lists.
void takeProperties(const OutlineMember *m, OtlMemberChange &c) {
  c.share = shareFlags(m->shareOption);
  c.level = (int16_t)m->level;
  c.generation = (int16_t)m->generation;
  c.formula = str(m->formula);
  c.consolidation = m->consolidation >= OUT_CONS_ADD ? m->consolidation - 1 : 0;
  c.account = accountWord(m);
  c.noCurrencyConversion = m->currencyConversion == 2 ? 1 : 0;
  c.currencyMember = str(m->currencyName);
}

std::vector<std::string> tableNames(const OutlineDocument *doc) {
  std::vector<std::string> out;
  for (uint32_t t = 0; doc && t < doc->aliasTables.count && t < OUT_MAX_ALIAS_TABLES; ++t)
    out.push_back(str(doc->aliasTables.names ? doc->aliasTables.names[t] : nullptr));
  return out;
}

std::set<std::string> udaSet(const OutlineMember *m) {
  std::set<std::string> out;
  for (const NameEntry *e = m ? m->udaList : nullptr; e; e = e->next) out.insert(str(e->name));
  return out;
}

struct Differ {
  const OutlineDocument *beforeDoc, *afterDoc;
  LogView log;
  std::vector<std::string> beforeTables, afterTables;

  // The key a member is known by in its dimension: its name; a shared member's also its parent's.
  static std::string key(const OutlineMember *m, const std::string &name, const std::string &parent) {
    return m->shareOption == OUT_SHARE_SHARED ? name + '\x01' + parent : name;
  }
  std::string beforeName(const OutlineMember *m) const { return log.before(str(m->name)); }

  uint32_t compare(const OutlineMember *was, const OutlineMember *now, OtlMemberChange &c) const {
    OtlMemberChange old;
    takeProperties(was, old);
    uint32_t mask = 0;
    if (old.share != c.share) mask |= QOR_OTL_PROP_SHARE;
    if (old.consolidation != c.consolidation) mask |= QOR_OTL_PROP_CONSOLIDATION;
    if (old.account != c.account) mask |= QOR_OTL_PROP_ACCOUNT;
    if (old.noCurrencyConversion != c.noCurrencyConversion) mask |= QOR_OTL_PROP_CURRENCY;
    if (old.currencyMember != c.currencyMember) mask |= QOR_OTL_PROP_CURRENCY_CATEGORY;
    if (old.formula != c.formula) mask |= QOR_OTL_PROP_FORMULA;
    std::set<std::string> wasUdas = udaSet(was), nowUdas = udaSet(now);
    for (const std::string &u : nowUdas)
      if (!wasUdas.count(u)) c.udas.push_back({QOR_OTL_ENTRY_ADDED, "", u});
    for (const std::string &u : wasUdas)
      if (!nowUdas.count(u)) c.udas.push_back({QOR_OTL_ENTRY_DELETED, "", u});
    if (!c.udas.empty()) mask |= QOR_OTL_PROP_UDAS;
    for (size_t t = 0; t < afterTables.size(); ++t) {
      std::string nowAlias = str(now->aliases[(uint32_t)t].alias), wasAlias;
      for (size_t o = 0; o < beforeTables.size(); ++o)
        if (beforeTables[o] == afterTables[t]) wasAlias = str(was->aliases[(uint32_t)o].alias);
      if (nowAlias == wasAlias) continue;
      uint16_t flags = wasAlias.empty() ? QOR_OTL_ENTRY_ADDED : nowAlias.empty() ? QOR_OTL_ENTRY_DELETED
                                                                               : QOR_OTL_ENTRY_UPDATED;
      c.aliases.push_back({flags, afterTables[t], nowAlias.empty() ? wasAlias : nowAlias});
    }
    if (!c.aliases.empty()) mask |= QOR_OTL_PROP_ALIASES;
    if (mask) mask |= QOR_OTL_PROP_LEVEL | QOR_OTL_PROP_GENERATION;
    return mask;
  }

  OtlMemberChange added(const OutlineMember *m) const {
    OtlMemberChange c;
    c.flags = QOR_OTL_MEMBER_ADDED;
    c.name = str(m->name);
    c.parent = str(m->parent ? m->parent->name : nullptr);
    c.leftSibling = str(m->previousSibling ? m->previousSibling->name : nullptr);
    takeProperties(m, c);
    for (const NameEntry *e = m->udaList; e; e = e->next) c.udas.push_back({QOR_OTL_ENTRY_ADDED, "", str(e->name)});
    for (size_t t = 0; t < afterTables.size(); ++t)
      if (m->aliases[(uint32_t)t].alias)
        c.aliases.push_back({QOR_OTL_ENTRY_ADDED, afterTables[t], m->aliases[(uint32_t)t].alias});
    c.propertyMask = QOR_OTL_PROP_ALL;
    return c;
  }

  void members(const OutlineMember *was, const OutlineMember *now, OtlDimensionChange &d) const {
    std::unordered_map<std::string, const OutlineMember *> before;
    std::vector<const OutlineMember *> order;
    if (was)
      eachBelow(was, [&](const OutlineMember *m) {
        before.emplace(key(m, str(m->name), str(m->parent->name)), m);
        order.push_back(m);
      });
    std::unordered_set<const OutlineMember *> matched;
    matched.reserve(order.size());
    std::vector<OtlMemberChange> changes;
    eachBelow(now, [&](const OutlineMember *m) {
      const std::string name = str(m->name), was = beforeName(m);
      const OutlineMember *old = nullptr;
      if (!was.empty()) {
        auto it = before.find(key(m, was, beforeName(m->parent)));
        if (it != before.end() && !matched.count(it->second)) old = it->second;
      }
      if (!old) {
        changes.push_back(added(m));
        return;
      }
      matched.insert(old);
      OtlMemberChange c;
      c.name = name;
      c.parent = str(m->parent->name);
      c.leftSibling = str(m->previousSibling ? m->previousSibling->name : nullptr);
      c.previousName = was;
      takeProperties(m, c);
      if (was != name) c.flags |= QOR_OTL_MEMBER_RENAMED;
      if (log.moved.count(name)) {
        std::string nowParent = beforeName(m->parent);
        std::string nowLeft = m->previousSibling ? beforeName(m->previousSibling) : std::string();
        std::string oldLeft = str(old->previousSibling ? old->previousSibling->name : nullptr);
        if (nowParent != str(old->parent->name) || nowLeft != oldLeft) c.flags |= QOR_OTL_MEMBER_MOVED;
      }
      c.propertyMask = compare(old, m, c);
      if (c.propertyMask) c.flags |= QOR_OTL_MEMBER_UPDATED;
      if (c.flags) changes.push_back(std::move(c));
    });
    d.members.reserve(order.size() - matched.size() + changes.size());
    for (const OutlineMember *m : order) {
      if (matched.count(m)) continue;
      OtlMemberChange c;
      c.flags = QOR_OTL_MEMBER_DELETED;
      c.name = str(m->name);
      c.parent = str(m->parent->name);
      c.leftSibling = str(m->previousSibling ? m->previousSibling->name : nullptr);
      takeProperties(m, c);
      d.members.push_back(std::move(c));
    }
    for (OtlMemberChange &c : changes) d.members.push_back(std::move(c));
  }
};

}  // namespace

OtlChangeSet qorOtlDiffOutlines(const OutlineDocument *beforeDoc, const OutlineMember *before,
                                const OutlineDocument *afterDoc, const OutlineMember *after,
                                const OutlineChange *log, uint32_t time) {
  Differ diff{beforeDoc, afterDoc, LogView(log), tableNames(beforeDoc), tableNames(afterDoc)};
  OtlChangeSet set;
  set.time = time;
  std::map<std::string, const OutlineMember *> oldDims;
  std::vector<const OutlineMember *> oldOrder;
  for (const OutlineMember *d = before ? before->firstChild : nullptr; d; d = d->nextSibling) {
    oldDims.emplace(str(d->name), d);
    oldOrder.push_back(d);
  }
  std::set<const OutlineMember *> matched;
  std::vector<OtlDimensionChange> changes;
  for (const OutlineMember *d = after ? after->firstChild : nullptr; d; d = d->nextSibling) {
    OtlDimensionChange c;
    c.name = str(d->name);
    c.storage = storageCode(d->storage);
    c.dimensionType = dimensionTypeCode(d->dimensionType);
    const std::string was = diff.beforeName(d);
    auto it = was.empty() ? oldDims.end() : oldDims.find(was);
    if (it == oldDims.end() || matched.count(it->second)) {
      c.flags = QOR_OTL_DIM_ADDED;
      diff.members(nullptr, d, c);
      changes.push_back(std::move(c));
      continue;
    }
    const OutlineMember *old = it->second;
    matched.insert(old);
    if (was != c.name) {
      c.flags |= QOR_OTL_DIM_RENAMED;
      c.name = was;
      c.newName = str(d->name);
    }
    if (diff.log.moved.count(str(d->name))) {
      std::string nowLeft = d->previousSibling ? diff.beforeName(d->previousSibling) : std::string();
      std::string oldLeft = str(old->previousSibling ? old->previousSibling->name : nullptr);
      if (nowLeft != oldLeft) {
        c.flags |= QOR_OTL_DIM_MOVED;
        c.moved = true;
        c.moveName = str(d->name);
        c.moveLeftSibling = str(d->previousSibling ? d->previousSibling->name : nullptr);
      }
    }
    if (storageCode(old->storage) != c.storage || dimensionTypeCode(old->dimensionType) != c.dimensionType)
      c.flags |= QOR_OTL_DIM_UPDATED;
    diff.members(old, d, c);
    if (!c.members.empty()) c.flags |= QOR_OTL_DIM_MEMBERS;
    if (c.flags) changes.push_back(std::move(c));
  }
  for (const OutlineMember *d : oldOrder) {
    if (matched.count(d)) continue;
    OtlDimensionChange c;
    c.flags = QOR_OTL_DIM_DELETED;
    c.name = str(d->name);
    c.storage = storageCode(d->storage);
    c.dimensionType = dimensionTypeCode(d->dimensionType);
    set.dimensions.push_back(std::move(c));
  }
  for (OtlDimensionChange &c : changes) set.dimensions.push_back(std::move(c));
  for (const std::string &t : diff.afterTables)
    if (std::find(diff.beforeTables.begin(), diff.beforeTables.end(), t) == diff.beforeTables.end())
      set.tables.push_back({QOR_OTL_TABLE_ADDED, t});
  for (const std::string &t : diff.beforeTables)
    if (std::find(diff.afterTables.begin(), diff.afterTables.end(), t) == diff.afterTables.end())
      set.tables.push_back({QOR_OTL_TABLE_DELETED, t});
  return set;
}

// ----- Applying -----

namespace {

struct Applier {
  OutlineDocument *doc;
  OutlineMember *root;
  std::string why;
  std::unordered_map<std::string, OutlineMember *> byName;  // stored members and dimensions

  Applier(OutlineDocument *d, OutlineMember *r) : doc(d), root(r) {
    eachBelow(root, [&](OutlineMember *m) { index(m); });
  }
  void index(OutlineMember *m) {
    if (m->name && m->shareOption != OUT_SHARE_SHARED) byName.emplace(m->name, m);
  }
  void unindex(OutlineMember *m) {
    auto it = m->name ? byName.find(m->name) : byName.end();
    if (it != byName.end() && it->second == m) byName.erase(it);
  }
  bool failed(const std::string &text) {
    why = text;
    return false;
  }
  OutlineMember *dimension(const char *name) {
    for (OutlineMember *d = root->firstChild; d; d = d->nextSibling)
      if (d->name && name && strcmp(d->name, name) == 0) return d;
    return nullptr;
  }
  // A member of the dimension (the dimension itself by its name).
  OutlineMember *member(OutlineMember *dim, const char *name) {
    if (!name) return nullptr;
    auto it = byName.find(name);
    if (it == byName.end()) return nullptr;
    OutlineMember *m = it->second, *top = m;
    while (top->parent && top->parent != root) top = top->parent;
    return top == dim ? m : nullptr;
  }
  static void fixGenerations(OutlineMember *top) {
    eachBelow(top, [](OutlineMember *m) { m->generation = m->parent->generation + 1; });
  }
  // Under parent after the sibling named (first when none is named; last when the named one
  // is not there).
  void place(OutlineMember *parent, const char *left, OutlineMember *m) {
    OutlineMember *after = nullptr;
    if (left && *left) {
      for (OutlineMember *s = parent->firstChild; s; s = s->nextSibling)
        if (s->name && strcmp(s->name, left) == 0 && s != m) after = s;
      if (!after)
        for (OutlineMember *s = parent->firstChild; s; s = s->nextSibling)
          if (s != m) after = s;
    }
    if (after) outInsertAfter(after, m);
    else outAddFirstChild(parent, m);
    m->generation = parent->generation + 1;
    fixGenerations(m);
  }
  void remove(OutlineMember *m) {
    unindex(m);
    eachBelow(m, [&](OutlineMember *x) { unindex(x); });
    outUnlinkMember(m);
    outFreeSiblingChain(m, doc->aliasTables.count);
  }
  int table(const char *name) {
    for (uint32_t t = 0; t < doc->aliasTables.count; ++t)
      if (name && doc->aliasTables.names[t] && strcmp(doc->aliasTables.names[t], name) == 0) return (int)t;
    return -1;
  }

  // A rename, logged when the document tracks changes, so that a restructure's cells follow it.
  bool rename(OutlineMember *m, const char *name) {
    const std::string was = str(m->name);
    unindex(m);
    if (outSetText(&m->name, name) != OUT_OK) return failed(qor::messageFor(qor::Msg::OutOfMemory, {}));
    index(m);
    if (doc->changeTracking && outLogRenameMember(doc, m, was.c_str()) != OUT_OK) return failed(qor::messageFor(qor::Msg::OutOfMemory, {}));
    return true;
  }

  bool properties(OutlineMember *m, uint32_t mask, const PartitionMemberProps *p) {
    if (!p) return true;
    bool ok = true;
    if (mask & QOR_OTL_PROP_SHARE) m->shareOption = shareOption(p->share);
    if (mask & QOR_OTL_PROP_CONSOLIDATION) m->consolidation = (uint8_t)(p->consolidation <= 5 ? p->consolidation + 1 : OUT_CONS_ADD);
    if (mask & QOR_OTL_PROP_ACCOUNT) setAccount(m, p->account);
    if (mask & QOR_OTL_PROP_CURRENCY)
      m->currencyConversion = p->noCurrencyConversion ? 2 : m->currencyConversion == 2 ? 0 : m->currencyConversion;
    if (mask & QOR_OTL_PROP_CURRENCY_CATEGORY) ok = ok && outSetText(&m->currencyName, p->currencyMember) == OUT_OK;
    if (mask & QOR_OTL_PROP_FORMULA) ok = ok && outSetText(&m->formula, p->formula) == OUT_OK;
    if ((mask & QOR_OTL_PROP_UDAS) && p->udas) {
      PartitionUdaChange *u = p->udas->first;
      for (uint16_t i = 0; u && i < p->udas->count; ++i, u = u->next) {
        NameEntry **at = &m->udaList;
        while (*at && !(u->name && (*at)->name && strcmp((*at)->name, u->name) == 0)) at = &(*at)->next;
        if (u->flags & QOR_OTL_ENTRY_DELETED) {
          if (*at) {
            NameEntry *gone = *at;
            *at = gone->next;
            outFreeNameEntry(gone);
          }
        } else if (!*at && u->name) {
          ok = ok && outAppendNameEntry(&m->udaList, u->name, nullptr) == OUT_OK;
        }
      }
    }
    if ((mask & QOR_OTL_PROP_ALIASES) && p->aliases) {
      PartitionAliasChange *a = p->aliases->first;
      for (uint16_t i = 0; a && i < p->aliases->count; ++i, a = a->next) {
        int t = table(a->table);
        if (t < 0) continue;  // a table the target lacks (or its addition was skipped)
        const char *alias = (a->flags & QOR_OTL_ENTRY_DELETED) ? nullptr : a->alias;
        ok = ok && outSetMemberAlias(m, (uint32_t)t, alias) == OUT_OK;
      }
    }
    return ok || failed(qor::messageFor(qor::Msg::OutOfMemory, {}));
  }

  bool memberChange(OutlineMember *dim, const PartitionMemberChange *c) {
    const std::string name = str(c->name);
    if (c->flags & QOR_OTL_MEMBER_DELETED) {
      if (OutlineMember *m = member(dim, c->name)) remove(m);
      return true;
    }
    if (c->flags & QOR_OTL_MEMBER_ADDED) {
      OutlineMember *parent = member(dim, c->parent);
      if (!parent) return failed(qor::messageFor(qor::Msg::OtlParentMissing, {str(c->parent), name}));
      if (member(dim, c->name)) return failed(qor::messageFor(qor::Msg::OtlAddedExists, {name}));
      OutlineMember *m = outNewMember(parent->generation + 1);
      if (!m || outSetText(&m->name, c->name) != OUT_OK) {
        if (m) outFreeMember(m, doc->aliasTables.count);
        return failed(qor::messageFor(qor::Msg::OutOfMemory, {}));
      }
      m->storage = dim->storage;
      place(parent, c->leftSibling, m);
      index(m);
      return properties(m, c->propertyMask, c->props);
    }
    OutlineMember *m = nullptr;
    if (c->flags & QOR_OTL_MEMBER_RENAMED) {
      const char *was = c->ref ? c->ref->previousName : nullptr;
      m = member(dim, was);
      if (!m) return failed(qor::messageFor(qor::Msg::OtlRenamedMissing, {str(was)}));
      if (member(dim, c->name)) return failed(qor::messageFor(qor::Msg::OtlNewNameTaken, {name}));
      if (!rename(m, c->name)) return false;
    } else {
      m = member(dim, c->name);
      if (!m) return failed(qor::messageFor(qor::Msg::OtlMemberMissing, {name}));
    }
    if (c->flags & QOR_OTL_MEMBER_MOVED) {
      OutlineMember *parent = member(dim, c->parent);
      if (!parent) return failed(qor::messageFor(qor::Msg::OtlNewParentMissing, {str(c->parent), name}));
      for (OutlineMember *up = parent; up; up = up->parent)
        if (up == m) return failed(qor::messageFor(qor::Msg::OtlBelowItself, {name}));
      outUnlinkMember(m);
      place(parent, c->leftSibling, m);
    }
    if (c->flags & QOR_OTL_MEMBER_UPDATED) return properties(m, c->propertyMask, c->props);
    return true;
  }

  bool dimensionChange(const PartitionDimChange *d) {
    const std::string name = str(d->name);
    const bool skip = d->skip != 0;
    OutlineMember *dim = nullptr;
    if (d->flags & QOR_OTL_DIM_ADDED) {
      if (skip) return true;  // its members have nowhere to go
      if (dimension(d->name)) return failed(qor::messageFor(qor::Msg::OtlAddedDimensionExists, {name}));
      dim = outNewMember(1);
      if (!dim || outSetText(&dim->name, d->name) != OUT_OK) {
        if (dim) outFreeMember(dim, doc->aliasTables.count);
        return failed(qor::messageFor(qor::Msg::OutOfMemory, {}));
      }
      dim->storage = d->storage ? OUT_STORAGE_SPARSE : OUT_STORAGE_DENSE;
      dim->dimensionType = (uint8_t)(d->dimensionType <= 6 ? d->dimensionType + 1 : OUT_DIM_NONE);
      place(root, d->move ? d->move->leftSibling : "\x01", dim);
      index(dim);
    } else if (d->flags & QOR_OTL_DIM_DELETED) {
      if (skip) return true;
      if (OutlineMember *gone = dimension(d->name)) remove(gone);
      return true;
    } else {
      dim = dimension(d->name);
      if (!dim && d->newName) dim = dimension(d->newName);  // renamed already
      if (!dim) return failed(qor::messageFor(qor::Msg::OtlDimensionMissing, {name}));
      if (!skip && (d->flags & QOR_OTL_DIM_RENAMED) && d->newName && strcmp(dim->name, d->newName) != 0) {
        if (dimension(d->newName)) return failed(qor::messageFor(qor::Msg::OtlNewDimensionNameTaken, {str(d->newName)}));
        if (!rename(dim, d->newName)) return false;
      }
      if (!skip && (d->flags & QOR_OTL_DIM_MOVED) && d->move) {
        outUnlinkMember(dim);
        place(root, d->move->leftSibling ? d->move->leftSibling : "", dim);
      }
      if (!skip && (d->flags & QOR_OTL_DIM_UPDATED)) {
        dim->storage = d->storage ? OUT_STORAGE_SPARSE : OUT_STORAGE_DENSE;
        dim->dimensionType = (uint8_t)(d->dimensionType <= 6 ? d->dimensionType + 1 : OUT_DIM_NONE);
      }
    }
    const PartitionMemberChange *c = d->members;
    for (uint32_t i = 0; c && i < d->memberCount; ++i, c = c->next)
      if (!c->skip && !memberChange(dim, c)) return false;
    return true;
  }

  bool tableChange(const PartitionAliasTableChange *t) {
    if (t->kind >= QOR_OTL_TABLE_SKIPPED) return true;
    OutlineAliasTables &tables = doc->aliasTables;
    int at = table(t->name);
    if (t->kind == QOR_OTL_TABLE_ADDED && at < 0) {
      if (!t->name || !*t->name) return failed(qor::messageFor(qor::Msg::OtlAliasTableNoName, {}));
      if (tables.count >= tables.capacity || tables.count >= OUT_MAX_ALIAS_TABLES)
        return failed(qor::messageFor(qor::Msg::OtlAliasTableNoRoom, {str(t->name)}));
      char *copy = outStrDup(t->name);
      if (!copy) return failed(qor::messageFor(qor::Msg::OutOfMemory, {}));
      outFree(tables.names[tables.count]);
      tables.names[tables.count++] = copy;
    } else if (t->kind == QOR_OTL_TABLE_DELETED && at > 0) {
      // The members' aliases of the table go with it; those of later tables move down one.
      const uint32_t gone = (uint32_t)at;
      eachBelow(root, [&](OutlineMember *m) {
        OutlineAliasBlock *block = m->aliases.block;
        if (!block || block->count <= gone) return;
        outFreeMemberAliasSlot(m, gone);
        memmove(&block->slot[gone], &block->slot[gone + 1], (block->count - gone - 1) * sizeof block->slot[0]);
        memset(&block->slot[block->count - 1], 0, sizeof block->slot[0]);
        --block->count;
      });
      outFree(tables.names[gone]);
      memmove(&tables.names[gone], &tables.names[gone + 1], (tables.count - gone - 1) * sizeof tables.names[0]);
      tables.names[--tables.count] = nullptr;
      if (tables.currentTable >= tables.count) tables.currentTable = 0;
    }
    return true;
  }
};

}  // namespace

bool qorOtlApplyRecords(OutlineDocument *doc, OutlineMember *root, const PartitionOtlChangeBlock &records,
                        std::string &why) {
  if (!doc || !root) {
    why = qor::messageFor(qor::Msg::OtlDatabaseNoOutline, {});
    return false;
  }
  OutlineMember *had = doc->root;
  doc->root = root;  // the alias table calls walk the document's members
  Applier a(doc, root);
  bool ok = true;
  // Tables added first, so that the members' aliases find them; deleted ones last.
  const PartitionAliasTableChange *t = records.aliasTables;
  for (uint32_t i = 0; ok && t && i < records.aliasTableCount; ++i, t = t->next)
    if (t->kind == QOR_OTL_TABLE_ADDED) ok = a.tableChange(t);
  const PartitionDimChange *d = records.dimensions;
  for (uint32_t i = 0; ok && d && i < records.dimensionCount; ++i, d = d->next) ok = a.dimensionChange(d);
  t = records.aliasTables;
  for (uint32_t i = 0; ok && t && i < records.aliasTableCount; ++i, t = t->next)
    if (t->kind != QOR_OTL_TABLE_ADDED) ok = a.tableChange(t);
  doc->root = had;
  if (!ok) why = a.why;
  return ok;
}

}  // namespace qor
