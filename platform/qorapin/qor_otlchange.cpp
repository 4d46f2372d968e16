// Outline change files and the change records read from them (see qor_otlchange.h).
#include "qor_otlchange.h"

#include <cstring>

#include "qor_messages.h"

namespace qor {
namespace {

const char kMagic[4] = {'Q', 'O', 'C', 'H'};
const uint32_t kFormat = 1;

uint32_t sum(const unsigned char *p, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 16777619u;
  }
  return h;
}

void put8(std::string &o, uint8_t v) { o.push_back((char)v); }
void put16(std::string &o, uint16_t v) {
  o.push_back((char)(v & 0xFF));
  o.push_back((char)(v >> 8));
}
void put32(std::string &o, uint32_t v) {
  for (int i = 0; i < 4; ++i) o.push_back((char)((v >> (8 * i)) & 0xFF));
}
void putText(std::string &o, const std::string &t) {
  put32(o, (uint32_t)t.size());
  o += t;
}

// Smallest sizes of the elements a count announces.
const size_t kMinText = 4;
const size_t kMinEntry = 2 + kMinText;
const size_t kMinMember = 1 + 4 * kMinText + 4 + 1 + 2 + 2 + kMinText + 2 + 2 + 1 + kMinText + 2 + 2;
const size_t kMinDimension = 6 + 2 * kMinText + 1 + 4;
const size_t kMinTable = 2 + kMinText;
const size_t kMinSet = 4 + 4 + 4;

// Why a file is refused is in the console's language; what names the part being read, a
// word of the message table.
struct Reader {
  const unsigned char *p;
  size_t left;
  std::string why;
  bool need(size_t n, const char *what) {
    if (n <= left) return true;
    if (why.empty()) why = messageFor(Msg::OtlReadEndsInside, {wordFor(what)});
    return false;
  }
  bool u8(uint8_t &v, const char *what) {
    if (!need(1, what)) return false;
    v = p[0];
    ++p, --left;
    return true;
  }
  bool u16(uint16_t &v, const char *what) {
    if (!need(2, what)) return false;
    v = (uint16_t)(p[0] | (p[1] << 8));
    p += 2, left -= 2;
    return true;
  }
  bool s16(int16_t &v, const char *what) {
    uint16_t u = 0;
    if (!u16(u, what)) return false;
    v = (int16_t)u;
    return true;
  }
  bool u32(uint32_t &v, const char *what) {
    if (!need(4, what)) return false;
    v = (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
    p += 4, left -= 4;
    return true;
  }
  bool text(std::string &t, const char *what) {
    uint32_t n = 0;
    if (!u32(n, what) || !need(n, what)) return false;
    if (memchr(p, 0, n)) {
      why = messageFor(Msg::OtlReadNulInside, {wordFor(what)});
      return false;
    }
    t.assign((const char *)p, n);
    p += n, left -= n;
    return true;
  }
  // A count whose elements of at least size bytes each fit in what is left.
  bool count(uint32_t n, size_t size, const char *what) {
    if ((uint64_t)n * size <= left) return true;
    why = messageFor(Msg::OtlReadCountExceeds, {wordFor(what)});
    return false;
  }
};

bool readEntries(Reader &r, std::vector<OtlEntryChange> &out, bool alias) {
  uint16_t n = 0;
  if (!r.u16(n, "a member's entries") || !r.count(n, kMinEntry + (alias ? kMinText : 0), "entries")) return false;
  out.resize(n);
  for (OtlEntryChange &e : out) {
    if (!r.u16(e.flags, "an entry")) return false;
    if (alias && !r.text(e.table, "an alias table name")) return false;
    if (!r.text(e.name, "an entry name")) return false;
  }
  return true;
}

bool readMember(Reader &r, OtlMemberChange &m) {
  return r.u8(m.flags, "a member") && r.text(m.name, "a member name") && r.text(m.parent, "a parent name") &&
         r.text(m.leftSibling, "a sibling name") && r.text(m.previousName, "a previous name") &&
         r.u32(m.propertyMask, "a member") && r.u8(m.share, "a member") && r.s16(m.level, "a member") &&
         r.s16(m.generation, "a member") && r.text(m.formula, "a formula") && r.u16(m.consolidation, "a member") &&
         r.u16(m.account, "a member") && r.u8(m.noCurrencyConversion, "a member") &&
         r.text(m.currencyMember, "a currency member") && readEntries(r, m.udas, false) &&
         readEntries(r, m.aliases, true);
}

bool readDimension(Reader &r, OtlDimensionChange &d) {
  uint8_t moved = 0;
  uint32_t n = 0;
  if (!r.u16(d.flags, "a dimension") || !r.u16(d.storage, "a dimension") || !r.u16(d.dimensionType, "a dimension") ||
      !r.text(d.name, "a dimension name") || !r.text(d.newName, "a dimension name") || !r.u8(moved, "a dimension"))
    return false;
  if (moved > 1) {
    r.why = messageFor(Msg::OtlReadMoveMark, {});
    return false;
  }
  d.moved = moved == 1;
  if (d.moved && (!r.text(d.moveName, "a move") || !r.text(d.moveLeftSibling, "a move"))) return false;
  if (!r.u32(n, "a dimension") || !r.count(n, kMinMember, "members")) return false;
  d.members.resize(n);
  for (OtlMemberChange &m : d.members)
    if (!readMember(r, m)) return false;
  return true;
}

// ----- records -----

struct Builder {
  QorPartBlocks &blocks;
  bool ok = true;
  template <typename T>
  T *make() {
    T *t = (T *)blocks.alloc((uint32_t)sizeof(T));
    if (!t) ok = false;
    return t;
  }
  // A text block; null for an empty text when empty is null.
  char *text(const std::string &t, bool emptyIsNull = false) {
    if (emptyIsNull && t.empty()) return nullptr;
    char *c = (char *)blocks.alloc((uint32_t)t.size() + 1);
    if (!c) {
      ok = false;
      return nullptr;
    }
    memcpy(c, t.data(), t.size());
    c[t.size()] = 0;
    return c;
  }
};

PartitionMemberChange *buildMember(Builder &b, const OtlMemberChange &m, uint8_t flags, uint32_t props) {
  PartitionMemberChange *r = b.make<PartitionMemberChange>();
  PartitionMemberProps *p = b.make<PartitionMemberProps>();
  PartitionMemberRef *ref = b.make<PartitionMemberRef>();
  if (!r || !p || !ref) return nullptr;
  r->flags = flags;
  r->name = b.text(m.name);
  r->parent = b.text(m.parent);
  r->leftSibling = b.text(m.leftSibling, true);
  r->propertyMask = props;
  r->props = p;
  r->ref = ref;
  ref->previousName = b.text(m.previousName);
  p->share = m.share;
  p->level = m.level;
  p->generation = m.generation;
  p->formula = b.text(m.formula, true);
  p->consolidation = m.consolidation;
  p->account = m.account;
  p->noCurrencyConversion = m.noCurrencyConversion;
  p->currencyMember = b.text(m.currencyMember, true);
  if (!m.udas.empty()) {
    p->udas = b.make<PartitionUdaList>();
    if (!p->udas) return nullptr;
    PartitionUdaChange *last = nullptr;
    for (const OtlEntryChange &e : m.udas) {
      PartitionUdaChange *u = b.make<PartitionUdaChange>();
      if (!u) return nullptr;
      u->flags = e.flags;
      u->name = b.text(e.name);
      // Packed records: links are set field by field, never through a pointer to a field.
      if (last) last->next = u;
      else p->udas->first = u;
      last = u;
      ++p->udas->count;
    }
  }
  if (!m.aliases.empty()) {
    p->aliases = b.make<PartitionAliasList>();
    if (!p->aliases) return nullptr;
    PartitionAliasChange *last = nullptr;
    for (const OtlEntryChange &e : m.aliases) {
      PartitionAliasChange *a = b.make<PartitionAliasChange>();
      if (!a) return nullptr;
      a->flags = e.flags;
      a->table = b.text(e.table);
      a->alias = b.text(e.name);
      if (last) last->next = a;
      else p->aliases->first = a;
      last = a;
      ++p->aliases->count;
    }
  }
  return b.ok ? r : nullptr;
}

}  // namespace

std::string qorOtlEncode(const std::vector<OtlChangeSet> &sets) {
  std::string o(kMagic, 4);
  put32(o, kFormat);
  put32(o, (uint32_t)sets.size());
  for (const OtlChangeSet &s : sets) {
    put32(o, s.time);
    put32(o, (uint32_t)s.dimensions.size());
    for (const OtlDimensionChange &d : s.dimensions) {
      put16(o, d.flags);
      put16(o, d.storage);
      put16(o, d.dimensionType);
      putText(o, d.name);
      putText(o, d.newName);
      put8(o, d.moved ? 1 : 0);
      if (d.moved) {
        putText(o, d.moveName);
        putText(o, d.moveLeftSibling);
      }
      put32(o, (uint32_t)d.members.size());
      for (const OtlMemberChange &m : d.members) {
        put8(o, m.flags);
        putText(o, m.name);
        putText(o, m.parent);
        putText(o, m.leftSibling);
        putText(o, m.previousName);
        put32(o, m.propertyMask);
        put8(o, m.share);
        put16(o, (uint16_t)m.level);
        put16(o, (uint16_t)m.generation);
        putText(o, m.formula);
        put16(o, m.consolidation);
        put16(o, m.account);
        put8(o, m.noCurrencyConversion);
        putText(o, m.currencyMember);
        put16(o, (uint16_t)m.udas.size());
        for (const OtlEntryChange &e : m.udas) {
          put16(o, e.flags);
          putText(o, e.name);
        }
        put16(o, (uint16_t)m.aliases.size());
        for (const OtlEntryChange &e : m.aliases) {
          put16(o, e.flags);
          putText(o, e.table);
          putText(o, e.name);
        }
      }
    }
    put32(o, (uint32_t)s.tables.size());
    for (const OtlTableChange &t : s.tables) {
      put16(o, t.kind);
      putText(o, t.name);
    }
  }
  put32(o, sum((const unsigned char *)o.data(), o.size()));
  return o;
}

std::string qorOtlDecode(const unsigned char *data, size_t size, std::vector<OtlChangeSet> &sets) {
  sets.clear();
  if (!data || size < 16 || memcmp(data, kMagic, 4) != 0) return messageFor(Msg::OtlReadNotChangeFile, {});
  uint32_t stored = (uint32_t)data[size - 4] | ((uint32_t)data[size - 3] << 8) | ((uint32_t)data[size - 2] << 16) |
                    ((uint32_t)data[size - 1] << 24);
  if (stored != sum(data, size - 4)) return messageFor(Msg::OtlReadSumMismatch, {});
  Reader r{data + 4, size - 8, ""};
  uint32_t format = 0, count = 0;
  if (!r.u32(format, "the header") || format != kFormat) return messageFor(Msg::OtlReadUnknownFormat, {});
  if (!r.u32(count, "the header") || !r.count(count, kMinSet, "change sets")) return r.why;
  sets.resize(count);
  for (OtlChangeSet &s : sets) {
    uint32_t n = 0;
    bool ok = r.u32(s.time, "a change set") && r.u32(n, "a change set") && r.count(n, kMinDimension, "dimensions");
    if (ok) {
      s.dimensions.resize(n);
      for (OtlDimensionChange &d : s.dimensions)
        if (!(ok = readDimension(r, d))) break;
    }
    ok = ok && r.u32(n, "a change set") && r.count(n, kMinTable, "alias tables");
    if (ok) {
      s.tables.resize(n);
      for (OtlTableChange &t : s.tables)
        if (!(ok = r.u16(t.kind, "an alias table") && r.text(t.name, "an alias table name"))) break;
    }
    if (!ok) {
      sets.clear();
      return r.why.empty() ? messageFor(Msg::OtlReadDamagedSet, {}) : r.why;
    }
  }
  if (r.left) {
    sets.clear();
    return messageFor(Msg::OtlReadTrailingBytes, {});
  }
  return "";
}

bool qorOtlBuildRecords(const std::vector<OtlChangeSet> &sets, uint32_t after, uint32_t dimensionMask,
                        uint32_t memberMask, uint32_t propertyMask, QorPartBlocks &blocks,
                        PartitionOtlChangeBlock &out) {
  memset(&out, 0, sizeof out);
  Builder b{blocks};
  PartitionDimChange *lastDim = nullptr;
  PartitionAliasTableChange *lastTable = nullptr;
  // Level and generation go with every property mask that asks for anything.
  const uint32_t props = propertyMask ? propertyMask | QOR_OTL_PROP_LEVEL | QOR_OTL_PROP_GENERATION : 0;
  for (const OtlChangeSet &s : sets) {
    if (s.time <= after) continue;
    for (const OtlDimensionChange &d : s.dimensions) {
      std::vector<std::pair<const OtlMemberChange *, std::pair<uint8_t, uint32_t>>> kept;
      for (const OtlMemberChange &m : d.members) {
        uint8_t flags = (uint8_t)(m.flags & memberMask);
        uint32_t mask = m.propertyMask & props;
        if ((flags & QOR_OTL_MEMBER_UPDATED) && !mask) flags &= (uint8_t)~QOR_OTL_MEMBER_UPDATED;
        if (flags) kept.push_back({&m, {flags, mask}});
      }
      uint16_t flags = (uint16_t)(d.flags & dimensionMask & 0x1F);
      if (!kept.empty() && (dimensionMask & QOR_OTL_DIM_MEMBERS) && !flags) flags = QOR_OTL_DIM_MEMBERS;
      if (!flags) continue;
      PartitionDimChange *r = b.make<PartitionDimChange>();
      if (!r) return false;
      r->flags = flags;
      r->storage = d.storage;
      r->dimensionType = d.dimensionType;
      r->name = b.text(d.name);
      r->newName = b.text(d.newName, true);
      if (d.moved && (flags & QOR_OTL_DIM_MOVED)) {
        r->move = b.make<PartitionMoveRecord>();
        if (!r->move) return false;
        r->move->name = b.text(d.moveName);
        r->move->leftSibling = b.text(d.moveLeftSibling, true);
      }
      PartitionMemberChange *lastMember = nullptr;
      if (dimensionMask & QOR_OTL_DIM_MEMBERS || flags & (QOR_OTL_DIM_ADDED | QOR_OTL_DIM_RENAMED))
        for (const auto &k : kept) {
          PartitionMemberChange *m = buildMember(b, *k.first, k.second.first, k.second.second);
          if (!m) return false;
          if (lastMember) lastMember->next = m;
          else r->members = m;
          lastMember = m;
          ++r->memberCount;
        }
      if (lastDim) lastDim->next = r;
      else out.dimensions = r;
      lastDim = r;
      ++out.dimensionCount;
    }
    for (const OtlTableChange &t : s.tables) {
      PartitionAliasTableChange *r = b.make<PartitionAliasTableChange>();
      if (!r) return false;
      r->kind = t.kind;
      r->name = b.text(t.name);
      if (lastTable) lastTable->next = r;
      else out.aliasTables = r;
      lastTable = r;
      ++out.aliasTableCount;
    }
  }
  return b.ok;
}

}  // namespace qor
