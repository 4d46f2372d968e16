// Replication of cells between two cell stores through areas and member mappings (see
// qor_repl.h). Works on member numbers: each area gives, per receiving dimension, a table
// from sending member numbers to receiving ones, built once, so a million cells cost a
// table look-up per dimension each.
#include "qor_repl.h"

#include <cstring>
#include <unordered_map>

namespace qor {
namespace {

const uint32_t kNone = 0xFFFFFFFFu;

// Keys as the raw bytes of their member numbers.
std::string keyOf(const uint32_t *k, size_t width) { return std::string((const char *)k, width * sizeof(uint32_t)); }

// Index of the dimension of that name, or -1.
int dimensionIndex(const CellStore &s, const std::string &name) {
  for (size_t d = 0; d < s.dimensions.size(); ++d)
    if (s.dimensions[d] == name) return (int)d;
  return -1;
}

// Per dimension of a store, which member numbers the side covers (empty: all).
std::vector<std::vector<char>> coverage(const CellStore &s, const ReplSideArea &side) {
  std::vector<std::vector<char>> out(s.width());
  for (size_t d = 0; d < s.width(); ++d) {
    auto it = side.members.find(s.dimensions[d]);
    if (it == side.members.end()) continue;
    const std::vector<std::string> &table = s.members[d];
    out[d].assign(table.size() + 1, 0);  // never empty once named
    for (size_t m = 0; m < table.size(); ++m) out[d][m] = it->second.count(table[m]) ? 1 : 0;
  }
  return out;
}

bool covered(const std::vector<std::vector<char>> &cover, const uint32_t *key) {
  for (size_t d = 0; d < cover.size(); ++d)
    if (!cover[d].empty() && !cover[d][key[d]]) return false;
  return true;
}

// The receiving store's member numbers by name, growing as mapped names join it.
struct Tables {
  CellStore &store;
  const CellShape &shape;
  std::vector<std::unordered_map<std::string, uint32_t>> index;
  std::vector<const CellDimensionShape *> shapeOf;
  Tables(CellStore &s, const CellShape &sh) : store(s), shape(sh), index(s.width()), shapeOf(s.width(), nullptr) {
    if (store.members.size() != store.width()) store.members.resize(store.width());
    for (size_t d = 0; d < store.width(); ++d) {
      for (size_t m = 0; m < store.members[d].size(); ++m) index[d].emplace(store.members[d][m], (uint32_t)m);
      for (const CellDimensionShape &ds : shape)
        if (ds.name == store.dimensions[d]) shapeOf[d] = &ds;
    }
  }
  // The number of a name in dimension d; kNone when the receiving outline lacks it.
  uint32_t number(size_t d, const std::string &name) {
    auto it = index[d].find(name);
    if (it != index[d].end()) return it->second;
    if (!shape.empty() && (!shapeOf[d] || !shapeOf[d]->members.count(name))) return kNone;
    uint32_t n = (uint32_t)store.members[d].size();
    store.members[d].push_back(name);
    index[d].emplace(name, n);
    return n;
  }
};

// The mapped name of a sending member: the area's mappings first, then the partition's; the
// name itself when neither maps it.
const std::string &mapped(const std::unordered_map<std::string, std::string> &area,
                          const std::unordered_map<std::string, std::string> &all, const std::string &name) {
  auto it = area.find(name);
  if (it != area.end()) return it->second;
  it = all.find(name);
  return it != all.end() ? it->second : name;
}

std::unordered_map<std::string, std::string> mapOf(const ReplMappings &m) {
  std::unordered_map<std::string, std::string> out;
  for (const auto &p : m) out.emplace(p.first, p.second);  // the first mapping of a name holds
  return out;
}

// How one area carries a sending key: per receiving dimension a table of sending member
// numbers (or a fixed member), and per sending dimension the receiver lacks, which members
// may be dropped.
struct AreaRoute {
  std::vector<std::vector<char>> fromCover, toCover;
  std::vector<int> source;                        // per receiving dimension: sending dimension or -1
  std::vector<std::vector<uint32_t>> table;       // per receiving dimension with a source
  std::vector<uint32_t> fixed;                    // per receiving dimension without one
  std::vector<std::vector<char>> droppable;       // per sending dimension the receiver lacks
  bool usable = true;
};

AreaRoute routeOf(const CellStore &from, const ReplArea &area, const std::unordered_map<std::string, std::string> &all,
                  Tables &to) {
  AreaRoute r;
  std::unordered_map<std::string, std::string> own = mapOf(area.mappings);
  r.fromCover = coverage(from, area.from);
  const size_t tw = to.store.width();
  r.source.assign(tw, -1);
  r.table.resize(tw);
  r.fixed.assign(tw, kNone);
  for (size_t t = 0; t < tw; ++t) {
    int s = dimensionIndex(from, to.store.dimensions[t]);
    r.source[t] = s;
    if (s >= 0) {
      const std::vector<std::string> &names = from.members[s];
      r.table[t].resize(names.size());
      for (size_t m = 0; m < names.size(); ++m) {
        const std::string &n = mapped(own, all, names[m]);
        r.table[t][m] = n.empty() ? kNone : to.number(t, n);
      }
    } else {
      // The one member the receiving area names in this dimension.
      auto it = area.to.members.find(to.store.dimensions[t]);
      if (it != area.to.members.end() && it->second.size() == 1) r.fixed[t] = to.number(t, *it->second.begin());
      if (r.fixed[t] == kNone) r.usable = false;
    }
  }
  r.droppable.resize(from.width());
  for (size_t s = 0; s < from.width(); ++s) {
    if (dimensionIndex(to.store, from.dimensions[s]) >= 0) continue;
    const std::vector<std::string> &names = from.members[s];
    auto named = area.from.members.find(from.dimensions[s]);
    bool single = named != area.from.members.end() && named->second.size() == 1;
    r.droppable[s].assign(names.size() + 1, 0);
    for (size_t m = 0; m < names.size(); ++m)
      r.droppable[s][m] = (single || mapped(own, all, names[m]).empty()) ? 1 : 0;
  }
  r.toCover = coverage(to.store, area.to);
  return r;
}

// The receiving key of a sending one; false when the cell is not carried.
bool carry(const AreaRoute &r, const uint32_t *key, std::vector<uint32_t> &out) {
  if (!r.usable) return false;
  for (size_t s = 0; s < r.droppable.size(); ++s)
    if (!r.droppable[s].empty() && !r.droppable[s][key[s]]) return false;
  for (size_t t = 0; t < out.size(); ++t) {
    uint32_t n = r.source[t] >= 0 ? r.table[t][key[r.source[t]]] : r.fixed[t];
    if (n == kNone) return false;
    out[t] = n;
  }
  return true;
}

}  // namespace

bool qorReplicate(const CellStore &from, const CellStore &sent, const ReplPlan &plan, const CellShape &toShape,
                  CellStore &to, CellStore &sentAfter, ReplCounts &counts, std::string &why) {
  counts = ReplCounts();
  if (from.width() == 0 || to.width() == 0) {
    why = "a database without dimensions holds no cells to replicate";
    return false;
  }
  const size_t fw = from.width(), tw = to.width();
  Tables tables(to, toShape);
  std::unordered_map<std::string, std::string> all = mapOf(plan.mappings);
  std::vector<AreaRoute> routes;
  for (const ReplArea &a : plan.areas) routes.push_back(routeOf(from, a, all, tables));

  // The sending cells each area covers, and the snapshot the next changed-only run compares with.
  std::vector<std::vector<size_t>> inArea(routes.size());
  std::vector<char> anyArea(from.size(), 0);
  for (size_t i = 0; i < from.size(); ++i)
    for (size_t a = 0; a < routes.size(); ++a)
      if (covered(routes[a].fromCover, &from.keys[i * fw])) {
        inArea[a].push_back(i);
        anyArea[i] = 1;
      }
  sentAfter = CellStore();
  sentAfter.dimensions = from.dimensions;
  sentAfter.members = from.members;
  for (size_t i = 0; i < from.size(); ++i)
    if (anyArea[i]) {
      sentAfter.keys.insert(sentAfter.keys.end(), &from.keys[i * fw], &from.keys[i * fw] + fw);
      sentAfter.values.push_back(from.values[i]);
      sentAfter.marks.push_back(from.marks[i]);
    }

  // The last snapshot by sending keys, when it has the sender's dimensions.
  std::unordered_map<std::string, size_t> before;
  std::vector<uint32_t> sentKeys;  // in the sender's numbering
  bool compare = plan.changedOnly && sent.dimensions == from.dimensions;
  if (compare) {
    std::vector<std::unordered_map<std::string, uint32_t>> fromIndex(fw);
    for (size_t d = 0; d < fw; ++d)
      for (size_t m = 0; m < from.members[d].size(); ++m) fromIndex[d].emplace(from.members[d][m], (uint32_t)m);
    sentKeys.assign(sent.size() * fw, kNone);
    for (size_t i = 0; i < sent.size(); ++i) {
      bool known = true;
      for (size_t d = 0; d < fw; ++d) {
        auto it = fromIndex[d].find(sent.member(i, d));
        if (it == fromIndex[d].end()) {
          known = false;
          break;
        }
        sentKeys[i * fw + d] = it->second;
      }
      if (known) before.emplace(keyOf(&sentKeys[i * fw], fw), i);
    }
  }

  // The receiving cells by key.
  std::unordered_map<std::string, size_t> at;
  at.reserve(to.size() * 2 + 16);
  for (size_t i = 0; i < to.size(); ++i) at.emplace(keyOf(&to.keys[i * tw], tw), i);
  std::vector<char> gone(to.size(), 0);
  if (!plan.changedOnly) {
    for (size_t i = 0; i < to.size(); ++i)
      for (const AreaRoute &r : routes)
        if (covered(r.toCover, &to.keys[i * tw])) {
          gone[i] = 1;
          ++counts.removed;
          break;
        }
  }
  std::vector<uint32_t> key(tw);
  auto put = [&](double value, uint8_t mark) {
    std::string k = keyOf(key.data(), tw);
    auto it = at.find(k);
    if (it != at.end()) {
      if (gone[it->second]) {
        gone[it->second] = 0;
        if (counts.removed) --counts.removed;
      }
      to.values[it->second] = value;
      to.marks[it->second] = mark;
    } else {
      at.emplace(k, to.size());
      to.keys.insert(to.keys.end(), key.begin(), key.end());
      to.values.push_back(value);
      to.marks.push_back(mark);
      gone.push_back(0);
    }
    ++counts.written;
  };
  for (size_t a = 0; a < routes.size(); ++a) {
    const AreaRoute &r = routes[a];
    for (size_t i : inArea[a]) {
      const uint32_t *k = &from.keys[i * fw];
      if (compare) {
        auto it = before.find(keyOf(k, fw));
        if (it != before.end() && sent.values[it->second] == from.values[i] && sent.marks[it->second] == from.marks[i])
          continue;
      }
      if (!carry(r, k, key) || !covered(r.toCover, key.data())) {
        ++counts.skipped;
        continue;
      }
      put(from.values[i], from.marks[i]);
    }
    if (compare) {
      // Cells sent before that the sender no longer holds go on the receiving side too.
      std::unordered_set<std::string> now;
      for (size_t i : inArea[a]) now.insert(keyOf(&from.keys[i * fw], fw));
      for (const auto &b : before) {
        const uint32_t *k = &sentKeys[b.second * fw];
        if (now.count(b.first) || !covered(r.fromCover, k)) continue;
        if (!carry(r, k, key) || !covered(r.toCover, key.data())) continue;
        auto it = at.find(keyOf(key.data(), tw));
        if (it != at.end() && !gone[it->second]) {
          gone[it->second] = 1;
          ++counts.removed;
        }
      }
    }
  }

  // The receiving store without the cells gone, in key order.
  size_t kept = 0;
  for (size_t i = 0; i < to.size(); ++i) {
    if (gone[i]) continue;
    if (kept != i) {
      memmove(&to.keys[kept * tw], &to.keys[i * tw], tw * sizeof(uint32_t));
      to.values[kept] = to.values[i];
      to.marks[kept] = to.marks[i];
    }
    ++kept;
  }
  to.keys.resize(kept * tw);
  to.values.resize(kept);
  to.marks.resize(kept);
  if (!to.sort()) {
    why = "two replicated cells share a key";
    return false;
  }
  return true;
}

}  // namespace qor
