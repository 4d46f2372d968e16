// The cell store's file, its restructure and its clears (see qor_cells.h).
#include "qor_cells.h"

#include "qor_cell_access.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_set>

namespace qor {

namespace {

// The first four bytes of a cell file; decodeCells refuses data that starts otherwise.
const char kMagic[4] = {'Q', 'C', 'E', 'L'};
// Written after the magic. decodeCells accepts this number only, so a change to the layout needs a
// new one.
const uint32_t kFormat = 1;

// The 32-bit FNV-1a hash, used as the file's closing checksum. It detects accidental damage; it
// does not prove who wrote the file.
uint32_t fnv1a(const unsigned char *data, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

// Writes the low byte first whatever the host's byte order, so 258 becomes the bytes 2, 1, 0, 0.
void putU32(std::string &out, uint32_t v) {
  unsigned char b[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16), (unsigned char)(v >> 24)};
  out.append((const char *)b, 4);
}

// The length goes in front, so a name may contain any byte, zero included.
void putText(std::string &out, const std::string &text) {
  putU32(out, (uint32_t)text.size());
  out += text;
}

// A cursor over bytes it does not own. Each read checks what is left before touching it, and after
// a failed read decodeCells gives up rather than reading on.
struct Reader {
  const unsigned char *at, *end;
  bool u32(uint32_t &v) {
    if (end - at < 4) return false;
    v = (uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24;
    at += 4;
    return true;
  }
  bool text(std::string &t) {
    uint32_t n = 0;
    // The length is compared with the bytes left before it is used, so a damaged length can
    // neither read past the end nor cause a huge allocation.
    if (!u32(n) || (size_t)(end - at) < n) return false;
    t.assign((const char *)at, n);
    at += n;
    return true;
  }
};

// The first dimension weighs most: (1, 5) comes before (2, 0). Equal keys give false, which the
// callers use to recognise duplicates.
bool keyLess(const uint32_t *a, const uint32_t *b, size_t width) {
  for (size_t d = 0; d < width; ++d)
    if (a[d] != b[d]) return a[d] < b[d];
  return false;
}

// Puts the cells in key order; with dedupe the first of equal keys stays, otherwise equal
// keys make it fail.
bool orderCells(CellStore &s, bool dedupe) {
  const size_t n = s.size(), w = s.width();
  const uint32_t *k = s.keys.data();
  // Cells already in strict key order, as most changes leave them, need no sorting.
  bool ordered = true;
  // The comparison is strict, so equal neighbours also count as unordered and reach the duplicate
  // handling below.
  for (size_t i = 1; i < n && ordered; ++i) ordered = keyLess(k + (i - 1) * w, k + i * w, w);
  if (ordered) return true;
  std::vector<uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  // Cell numbers are sorted instead of the cells. The sort is stable, so among equal keys the cell
  // that came first in the store is the one dedupe keeps.
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return keyLess(k + (size_t)a * w, k + (size_t)b * w, w); });
  CellStore out;
  out.keys.reserve(s.keys.size());
  out.values.reserve(n);
  out.marks.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t *key = k + (size_t)order[i] * w;
    if (i > 0 && !keyLess(k + (size_t)order[i - 1] * w, key, w)) {
      // Nothing in s has been changed yet, so a failed call leaves the store as it was.
      if (!dedupe) return false;
      continue;
    }
    out.keys.insert(out.keys.end(), key, key + w);
    out.values.push_back(s.values[order[i]]);
    out.marks.push_back(s.marks[order[i]]);
  }
  // Only the cell arrays are exchanged. The dimension and member tables stay, because the keys
  // still refer to them by number.
  s.keys.swap(out.keys);
  s.values.swap(out.values);
  s.marks.swap(out.marks);
  return true;
}

// Keeps the cells for which keep(i) holds, in order; returns how many went.
template <typename Keep>
size_t keepCells(CellStore &s, Keep keep) {
  const size_t n = s.size(), w = s.width();
  size_t to = 0;
  for (size_t i = 0; i < n; ++i) {
    // keep may look at cell i in the store itself: to never passes i, so the cell is still in its
    // place, and the arrays shrink only after the loop.
    if (!keep(i)) continue;
    if (to != i) {
      std::memmove(&s.keys[to * w], &s.keys[i * w], w * sizeof(uint32_t));
      s.values[to] = s.values[i];
      s.marks[to] = s.marks[i];
    }
    ++to;
  }
  s.keys.resize(to * w);
  s.values.resize(to);
  s.marks.resize(to);
  return n - to;
}

// A cell a clear would remove goes only when the user may write it; a refused one is counted.
bool mayClear(const CellStore &s, size_t i, const CellAccess *access, size_t *refused) {
  // Without an access object nothing is refused. Callers ask only about cells the clear would
  // otherwise remove, so refused does not count cells that stay anyway.
  if (!access || access->mayWrite(s, i)) return true;
  if (refused) ++*refused;
  return false;
}

}  // namespace

// Appends a cell without sorting it or looking for an equal key; sort has to follow and reports
// duplicates. Bad arguments are rejected before anything is changed.
bool CellStore::add(const std::vector<std::string> &names, double value, uint8_t mark) {
  if (names.size() != width() || (mark != kCellInput && mark != kCellCalculated)) return false;
  if (members.size() != width()) members.resize(width());
  for (size_t d = 0; d < width(); ++d) {
    std::vector<std::string> &table = members[d];
    auto it = std::find(table.begin(), table.end(), names[d]);
    // For a new name the search ends at the table's end, so the number stored is the one the name
    // receives when it is pushed on the next line.
    keys.push_back((uint32_t)(it - table.begin()));
    if (it == table.end()) table.push_back(names[d]);
  }
  values.push_back(value);
  marks.push_back(mark);
  return true;
}

// Dimensions and member tables remain, so member numbers stay valid for cells added later.
void CellStore::clear() {
  keys.clear();
  values.clear();
  marks.clear();
}

// Returns false, with the cells left in their old order, when two cells have the same key.
bool CellStore::sort() { return orderCells(*this, false); }

std::string encodeCells(const CellStore &s) {
  const size_t w = s.width(), n = s.size();
  std::string out;
  size_t tables = 0;
  for (const auto &t : s.members)
    for (const std::string &m : t) tables += 4 + m.size();
  // The header takes 16 bytes, and a cell takes 4 per dimension plus 8 for the value and 1 for the
  // mark, so 17 with two dimensions. Dimension names are not counted; this is only an estimate
  // that saves regrowth.
  out.reserve(16 + tables + n * (w * 4 + 9) + 4);
  out.append(kMagic, 4);
  putU32(out, kFormat);
  putU32(out, (uint32_t)w);
  putU32(out, (uint32_t)n);
  for (size_t d = 0; d < w; ++d) {
    putText(out, s.dimensions[d]);
    const std::vector<std::string> &table = d < s.members.size() ? s.members[d] : std::vector<std::string>();
    putU32(out, (uint32_t)table.size());
    for (const std::string &m : table) putText(out, m);
  }
  size_t at = out.size();
  // The cell block has a known size, so it is made in one go and filled through a pointer.
  out.resize(at + n * (w * 4 + 9));
  unsigned char *p = (unsigned char *)&out[at];
  for (size_t i = 0; i < n; ++i) {
    for (size_t d = 0; d < w; ++d) {
      uint32_t v = s.keys[i * w + d];
      p[0] = (unsigned char)v, p[1] = (unsigned char)(v >> 8), p[2] = (unsigned char)(v >> 16), p[3] = (unsigned char)(v >> 24);
      p += 4;
    }
    uint64_t bits;
    // The value travels as its bit pattern, so it comes back exactly, with no rounding through
    // text.
    std::memcpy(&bits, &s.values[i], 8);
    for (int b = 0; b < 8; ++b) *p++ = (unsigned char)(bits >> (8 * b));
    *p++ = s.marks[i];
  }
  // The checksum covers everything before it, the magic included, and must therefore be added
  // last.
  putU32(out, fnv1a((const unsigned char *)out.data(), out.size()));
  return out;
}

// Returns empty text on success, otherwise the reason. After a failure s may be partly filled, so
// it must not be used.
std::string decodeCells(const unsigned char *data, size_t size, CellStore &s) {
  s = CellStore();
  // The 16-byte header and the 4-byte checksum make 20 the smallest size. The test also keeps size
  // - 4 below from wrapping round.
  if (size < 20 || std::memcmp(data, kMagic, 4) != 0) return "it is not a cell file";
  uint32_t sum = (uint32_t)data[size - 4] | (uint32_t)data[size - 3] << 8 | (uint32_t)data[size - 2] << 16 |
                 (uint32_t)data[size - 1] << 24;
  if (fnv1a(data, size - 4) != sum) return "it is cut or altered";
  Reader r{data + 4, data + size - 4};
  uint32_t format = 0, w = 0, n = 0;
  if (!r.u32(format) || format != kFormat) return "its format is unknown";
  if (!r.u32(w) || !r.u32(n)) return "it is cut";
  // Every dimension takes at least 8 bytes and every cell 9 more: counts beyond the bytes
  // are refused before anything is reserved.
  if (w > (size_t)(r.end - r.at) / 8 || (w == 0 && n > 0)) return "its dimensions are damaged";
  s.dimensions.resize(w);
  s.members.resize(w);
  for (uint32_t d = 0; d < w; ++d) {
    uint32_t count = 0;
    // Each name needs at least its 4-byte length, so a count larger than a quarter of the bytes
    // left is refused before the table is resized.
    if (!r.text(s.dimensions[d]) || !r.u32(count) || count > (size_t)(r.end - r.at) / 4)
      return "its member tables are damaged";
    s.members[d].resize(count);
    for (uint32_t m = 0; m < count; ++m)
      if (!r.text(s.members[d][m])) return "its member tables are damaged";
  }
  const size_t cellBytes = (size_t)w * 4 + 9;
  // The remaining bytes must match exactly: three cells in two dimensions need 3 * 17 = 51, and
  // one byte more or less is refused.
  if ((size_t)(r.end - r.at) != (size_t)n * cellBytes) return "its cells are cut or followed by other bytes";
  s.keys.resize((size_t)n * w);
  s.values.resize(n);
  s.marks.resize(n);
  const unsigned char *p = r.at;
  for (size_t i = 0; i < n; ++i) {
    for (size_t d = 0; d < w; ++d) {
      uint32_t v = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
      // Later code looks names up by these numbers without checking them again, so each must lie
      // inside its table.
      if (v >= s.members[d].size()) return "a cell names a member it does not list";
      s.keys[i * w + d] = v;
      p += 4;
    }
    uint64_t bits = 0;
    for (int b = 0; b < 8; ++b) bits |= (uint64_t)p[b] << (8 * b);
    std::memcpy(&s.values[i], &bits, 8);
    p += 8;
    s.marks[i] = *p++;
    if (s.marks[i] != kCellInput && s.marks[i] != kCellCalculated) return "a cell has an unknown mark";
    // Each key must be strictly greater than the one before, which establishes the sorted order
    // and rules out duplicates in one test.
    if (i > 0 && !keyLess(&s.keys[(i - 1) * w], &s.keys[i * w], w)) return "its cells are out of order";
  }
  return "";
}

bool restructureCells(const CellStore &from, const CellShape &to, const std::vector<CellRename> &renames,
                      uint16_t option, CellStore &out) {
  if (option == 0 || option > 9) return false;
  // Options 6 to 9 keep the same cells as 1 to 4, and 5 the same as 1. Of the results, 1 keeps
  // what still fits the outline, 2 nothing, 3 only cells at members without children, and 4 only
  // input cells.
  const uint16_t keep = option == 5 ? 1 : option > 5 ? (uint16_t)(option - 5) : option;
  out = CellStore();
  for (const CellDimensionShape &d : to) out.dimensions.push_back(d.name);
  out.members.resize(to.size());
  if (keep == 2) return true;

  // Where each old name went: the renames in log order, each applied to the name as it
  // stands by then. A name taken over by a rename of another member is gone.
  std::unordered_map<std::string, std::string> originOf;  // current name -> first name
  // A swap of A and B through T is logged as A to T, B to A, T to B. The map passes through T=A,
  // then A=B, and ends with B=A and A=B, so each old member finds its new name.
  for (const CellRename &r : renames) {
    auto it = originOf.find(r.from);
    std::string origin = it == originOf.end() ? r.from : it->second;
    if (it != originOf.end()) originOf.erase(it);
    originOf[r.to] = origin;
  }
  std::unordered_map<std::string, std::string> nowOf;  // first name -> current name
  for (const auto &e : originOf) nowOf[e.second] = e.first;
  auto rename = [&](const std::string &name, bool *gone) {
    auto it = nowOf.find(name);
    if (it != nowOf.end()) return it->second;
    *gone = originOf.count(name) > 0;  // its name now belongs to another member
    return name;
  };

  // Old dimension -> new dimension, and each old member number -> new member number.
  const size_t oldW = from.width(), newW = to.size();
  // In both tables -1 means that the new outline has no counterpart.
  std::vector<long> dimTo(oldW, -1);
  std::vector<std::vector<long>> memberTo(oldW);
  std::vector<std::vector<bool>> levelZero(newW);
  std::vector<std::unordered_map<std::string, uint32_t>> tableOf(newW);
  // Gives a name its number in the new table on first use and records whether it is a member
  // without children. levelZero and the table grow together, so one number indexes both.
  auto number = [&](size_t d, const std::string &name) {
    auto it = tableOf[d].find(name);
    if (it != tableOf[d].end()) return it->second;
    uint32_t n = (uint32_t)out.members[d].size();
    out.members[d].push_back(name);
    auto found = to[d].members.find(name);
    levelZero[d].push_back(found != to[d].members.end() && !found->second);
    tableOf[d].emplace(name, n);
    return n;
  };
  std::vector<long> topMemberOf(oldW, -1);  // a dropped dimension keeps cells of its top member
  for (size_t d = 0; d < oldW; ++d) {
    bool gone = false;
    std::string name = rename(from.dimensions[d], &gone);
    for (size_t nd = 0; nd < newW && !gone; ++nd)
      if (to[nd].name == name) dimTo[d] = (long)nd;
    const std::vector<std::string> &table = from.members[d];
    memberTo[d].assign(table.size(), -1);
    for (size_t m = 0; m < table.size(); ++m) {
      // For a dimension that is dropped, only cells at the member bearing the dimension's own name
      // can stay. If the table has no such member, topMemberOf stays -1 and no cell passes.
      if (dimTo[d] < 0) {
        if (table[m] == from.dimensions[d]) topMemberOf[d] = (long)m;
        continue;
      }
      bool memberGone = false;
      std::string now = rename(table[m], &memberGone);
      if (!memberGone && to[dimTo[d]].members.count(now)) memberTo[d][m] = number(dimTo[d], now);
    }
  }
  std::vector<long> fill(newW, -1);  // dimensions the old cells lack: their top member
  for (size_t nd = 0; nd < newW; ++nd)
    if (std::find(dimTo.begin(), dimTo.end(), (long)nd) == dimTo.end()) fill[nd] = number(nd, to[nd].name);

  std::vector<uint32_t> key(newW);
  for (size_t i = 0; i < from.size(); ++i) {
    if (keep == 4 && from.marks[i] != kCellInput) continue;
    bool ok = true;
    // The key is rebuilt for each cell. Dimensions without a fill briefly hold a meaningless
    // number here, which the loop below replaces before the key is stored.
    for (size_t nd = 0; nd < newW; ++nd) key[nd] = (uint32_t)fill[nd];
    for (size_t d = 0; d < oldW && ok; ++d) {
      uint32_t m = from.keys[i * oldW + d];
      if (dimTo[d] < 0) {
        ok = (long)m == topMemberOf[d];
      } else {
        ok = memberTo[d][m] >= 0;
        if (ok) key[dimTo[d]] = (uint32_t)memberTo[d][m];
      }
    }
    if (!ok) continue;
    if (keep == 3)
      for (size_t nd = 0; nd < newW && ok; ++nd) ok = levelZero[nd][key[nd]];
    if (!ok) continue;
    out.keys.insert(out.keys.end(), key.begin(), key.end());
    out.values.push_back(from.values[i]);
    out.marks.push_back(from.marks[i]);
  }
  // Numbers and dimension order may both differ from the old store, so the cells are sorted
  // afresh; where several land on one key, the earliest is kept.
  orderCells(out, true);
  return true;
}

size_t clearUpperBlocks(CellStore &s, const CellShape &shape, const CellAccess *access, size_t *refused) {
  if (refused) *refused = 0;
  const size_t w = s.width();
  // Per dimension and member number: does the member make its cell an upper-block cell?
  std::vector<std::vector<uint8_t>> upper(w);
  for (size_t d = 0; d < w; ++d) {
    const CellDimensionShape *dim = nullptr;
    for (const CellDimensionShape &c : shape)
      if (c.name == s.dimensions[d]) dim = &c;
    // Dense dimensions and names missing from the shape keep 0, so they never cause a cell to be
    // cleared.
    upper[d].assign(s.members[d].size(), 0);
    if (!dim || !dim->sparse) continue;
    for (size_t m = 0; m < s.members[d].size(); ++m) {
      auto it = dim->members.find(s.members[d][m]);
      upper[d][m] = it != dim->members.end() && it->second;
    }
  }
  return keepCells(s, [&](size_t i) {
    // A single sparse dimension at a member with children is enough. The first one found decides,
    // so a refused cell is counted once even when several dimensions qualify.
    for (size_t d = 0; d < w; ++d)
      if (upper[d][s.keys[i * w + d]]) return !mayClear(s, i, access, refused);
    return true;
  });
}

size_t clearNonInput(CellStore &s, const CellAccess *access, size_t *refused) {
  if (refused) *refused = 0;
  // Input cells pass before the access check, so they are neither removed nor counted as refused.
  return keepCells(s, [&](size_t i) { return s.marks[i] == kCellInput || !mayClear(s, i, access, refused); });
}

size_t clearAllCells(CellStore &s, const CellAccess *access, size_t *refused) {
  if (refused) *refused = 0;
  return keepCells(s, [&](size_t i) { return !mayClear(s, i, access, refused); });
}

}  // namespace qor
