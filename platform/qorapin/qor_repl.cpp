// Replication of cells between two cell stores through areas and member mappings (see
// qor_repl.h). Works on member numbers: each area gives, per receiving dimension, a table
// from sending member numbers to receiving ones, built once, so a million cells cost a
// table look-up per dimension each.
#include "qor_repl.h"
#include "qor_messages.h"

#include <cstring>
#include <unordered_map>

namespace qor {
namespace {

const uint32_t kNone = 0xFFFFFFFFu;

// Positions by packed key: open addressing with linear probing over flat arrays (a slot holds
// the key plus one, 0 marking it free), grown to stay at most half full. A million cells
// then cost no allocation each, as a node-based map's would.
class PackedTable {
 public:
  static const size_t kAbsent = (size_t)-1;
  void reserve(size_t n) {
    if (n * 2 > tags_.size()) rehash(n * 2);
  }
  size_t find(uint64_t key) const {
    if (tags_.empty()) return kAbsent;
    const uint64_t tag = key + 1;
    for (size_t i = slot(key);; i = (i + 1) & mask_) {
      if (tags_[i] == tag) return at_[i];
      if (tags_[i] == 0) return kAbsent;
    }
  }
  // The first of equal keys stays; false for a later one.
  bool add(uint64_t key, size_t at) {
    if ((count_ + 1) * 2 > tags_.size()) rehash(tags_.size() * 2);
    const uint64_t tag = key + 1;
    for (size_t i = slot(key);; i = (i + 1) & mask_) {
      if (tags_[i] == tag) return false;
      if (tags_[i] == 0) {
        tags_[i] = tag;
        at_[i] = (uint32_t)at;
        ++count_;
        return true;
      }
    }
  }

 private:
  size_t slot(uint64_t key) const { return (size_t)((key * 0x9E3779B97F4A7C15ull) >> shift_) & mask_; }
  void rehash(size_t want) {
    size_t size = 16;
    unsigned bits = 4;
    while (size < want) size <<= 1, ++bits;
    std::vector<uint64_t> tags(size, 0);
    std::vector<uint32_t> at(size, 0);
    tags.swap(tags_);
    at.swap(at_);
    mask_ = size - 1;
    shift_ = 64 - bits;
    count_ = 0;
    for (size_t i = 0; i < tags.size(); ++i)
      if (tags[i]) add(tags[i] - 1, at[i]);
  }
  std::vector<uint64_t> tags_;
  std::vector<uint32_t> at_;
  size_t mask_ = 0, count_ = 0;
  unsigned shift_ = 64;
};

// Cells by key in one numbering: a key packed into 64 bits as a mixed-radix number when the
// member counts allow it (they nearly always do), otherwise as the bytes of its numbers.
class KeyIndex {
 public:
  static const size_t kAbsent = (size_t)-1;
  // keys: width numbers a cell, count cells; members: per dimension how many numbers there are.
  KeyIndex(size_t width, const std::vector<uint32_t> &keys, const std::vector<std::vector<std::string>> &members)
      : width_(width), mult_(width) {
    std::vector<uint64_t> radix(width, 1);
    for (size_t d = 0; d < width; ++d) radix[d] = d < members.size() && !members[d].empty() ? members[d].size() : 1;
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] >= radix[i % width]) radix[i % width] = (uint64_t)keys[i] + 1;
    uint64_t m = 1;
    for (size_t d = 0; d < width && packed_; ++d) {
      mult_[d] = m;
      // One value stays free: the table stores keys plus one.
      if (m > (UINT64_MAX - 1) / radix[d]) packed_ = false;
      else m *= radix[d];
    }
    radix_ = radix;
  }
  void reserve(size_t n) { packed_ ? small_.reserve(n) : big_.reserve(n); }
  size_t find(const uint32_t *k) const {
    if (packed_) {
      if (!fits(k)) return kAbsent;
      size_t at = small_.find(pack(k));
      return at == PackedTable::kAbsent ? kAbsent : at;
    }
    auto it = big_.find(bytes(k));
    return it == big_.end() ? kAbsent : it->second;
  }
  // Adds a key that fits the counts given (every key of the store and every receiving key);
  // the first of equal keys stays, false for a later one.
  bool add(const uint32_t *k, size_t at) {
    return packed_ ? small_.add(pack(k), at) : big_.emplace(bytes(k), at).second;
  }
  // Room for member numbers added since (the receiving side's mapped names).
  bool fits(const uint32_t *k) const {
    for (size_t d = 0; d < width_; ++d)
      if (k[d] >= radix_[d]) return false;
    return true;
  }

 private:
  uint64_t pack(const uint32_t *k) const {
    uint64_t v = 0;
    for (size_t d = 0; d < width_; ++d) v += k[d] * mult_[d];
    return v;
  }
  std::string bytes(const uint32_t *k) const { return std::string((const char *)k, width_ * sizeof(uint32_t)); }
  size_t width_;
  bool packed_ = true;
  std::vector<uint64_t> mult_, radix_;
  PackedTable small_;
  std::unordered_map<std::string, size_t> big_;
};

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
    why = qor::messageFor(qor::Msg::ReplNoDimensions, {});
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
  sentAfter.keys.reserve(from.keys.size());
  sentAfter.values.reserve(from.size());
  sentAfter.marks.reserve(from.size());
  for (size_t i = 0; i < from.size(); ++i)
    if (anyArea[i]) {
      sentAfter.keys.insert(sentAfter.keys.end(), &from.keys[i * fw], &from.keys[i * fw] + fw);
      sentAfter.values.push_back(from.values[i]);
      sentAfter.marks.push_back(from.marks[i]);
    }

  // The last snapshot by sending keys, when it has the sender's dimensions: its member
  // numbers turned into the sender's, dimension by dimension, once per member.
  KeyIndex before(fw, from.keys, from.members);
  std::vector<uint32_t> sentKeys;  // in the sender's numbering
  // Per snapshot cell: its key is known to the sender and the first of its kind; the sender
  // still holds it (found while carrying the sending cells).
  std::vector<char> sentKnown, held;
  bool compare = plan.changedOnly && sent.dimensions == from.dimensions;
  if (compare) {
    std::vector<std::vector<uint32_t>> toFrom(fw);
    for (size_t d = 0; d < fw; ++d) {
      std::unordered_map<std::string, uint32_t> fromIndex;
      for (size_t m = 0; m < from.members[d].size(); ++m) fromIndex.emplace(from.members[d][m], (uint32_t)m);
      const std::vector<std::string> &names = d < sent.members.size() ? sent.members[d] : std::vector<std::string>();
      toFrom[d].assign(names.size(), kNone);
      for (size_t m = 0; m < names.size(); ++m) {
        auto it = fromIndex.find(names[m]);
        if (it != fromIndex.end()) toFrom[d][m] = it->second;
      }
    }
    sentKeys.assign(sent.size() * fw, kNone);
    sentKnown.assign(sent.size(), 0);
    held.assign(sent.size(), 0);
    before.reserve(sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
      bool known = true;
      for (size_t d = 0; d < fw && known; ++d) {
        uint32_t n = sent.keys[i * fw + d];
        uint32_t f = n < toFrom[d].size() ? toFrom[d][n] : kNone;
        known = f != kNone;
        sentKeys[i * fw + d] = f;
      }
      // A key the snapshot holds twice counts once.
      if (known && before.add(&sentKeys[i * fw], i)) sentKnown[i] = 1;
    }
  }

  // The receiving cells by key; the receiving numbering is complete once the routes are made.
  KeyIndex at(tw, to.keys, to.members);
  at.reserve(to.size() + from.size());
  for (size_t i = 0; i < to.size(); ++i) at.add(&to.keys[i * tw], i);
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
    size_t found = at.find(key.data());
    if (found != KeyIndex::kAbsent) {
      if (gone[found]) {
        gone[found] = 0;
        if (counts.removed) --counts.removed;
      }
      to.values[found] = value;
      to.marks[found] = mark;
    } else {
      at.add(key.data(), to.size());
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
        size_t was = before.find(k);
        if (was != KeyIndex::kAbsent) {
          held[was] = 1;
          if (sent.values[was] == from.values[i] && sent.marks[was] == from.marks[i]) continue;
        }
      }
      if (!carry(r, k, key) || !covered(r.toCover, key.data())) {
        ++counts.skipped;
        continue;
      }
      put(from.values[i], from.marks[i]);
    }
    if (compare) {
      // Cells sent before that the sender no longer holds go on the receiving side too. A
      // held key this area does not cover is no concern of it; one it covers was looked up
      // above, as a cell of this area.
      for (size_t b = 0; b < sent.size(); ++b) {
        if (!sentKnown[b] || held[b]) continue;
        const uint32_t *k = &sentKeys[b * fw];
        if (!covered(r.fromCover, k)) continue;
        if (!carry(r, k, key) || !covered(r.toCover, key.data())) continue;
        size_t found = at.find(key.data());
        if (found != KeyIndex::kAbsent && !gone[found]) {
          gone[found] = 1;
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
    why = qor::messageFor(qor::Msg::ReplSharedKey, {});
    return false;
  }
  return true;
}

}  // namespace qor
