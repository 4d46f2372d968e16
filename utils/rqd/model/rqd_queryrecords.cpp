// The query file's records: payload layouts, the writer of a whole query and the reader.
#include "rqd_queryrecords.h"

#include <cstring>

#include "rqd_query.h"

namespace {

// Field widths of the payloads.
const size_t kServer = 31;
const size_t kAppDb = 9;
const size_t kName = 81;
const size_t kText = RQD_RECORD_TEXT_MAX + 1;

struct TagSize {
  uint16_t tag;
  size_t size;
};
const TagSize kSizes[] = {{RQD_TAG_HEADER, 53},  {RQD_TAG_DIMENSION_V1, 91}, {RQD_TAG_RULE, 176},
                          {RQD_TAG_SUBSET_V1, 274}, {RQD_TAG_FILTER_HEADER, 540}, {RQD_TAG_FILTER_V1, 534},
                          {RQD_TAG_SORT, 260}, {RQD_TAG_SORT_ITEM, 268}, {RQD_TAG_END, 4},
                          {RQD_TAG_DIMENSION, 176}, {RQD_TAG_SUBSET, 355}, {RQD_TAG_FILTER, 536}};

// ---- writing

class Writer {
 public:
  explicit Writer(std::vector<uint8_t>* out) : m_out(out) {}
  // A record of `tag`: its payload zero-filled, then the fields put in place.
  void Begin(uint16_t tag, uint32_t version) {
    m_start = m_out->size() + 2;
    m_out->push_back(static_cast<uint8_t>(tag & 0xFF));
    m_out->push_back(static_cast<uint8_t>(tag >> 8));
    m_out->resize(m_start + rqdRecordPayloadSize(tag), 0);
    U32(0, version);
  }
  void U32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*m_out)[m_start + at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  void U16(size_t at, uint16_t v) {
    (*m_out)[m_start + at] = static_cast<uint8_t>(v & 0xFF);
    (*m_out)[m_start + at + 1] = static_cast<uint8_t>(v >> 8);
  }
  // False when the text does not fit the field with its terminator; `what` then names it.
  bool Text(size_t at, size_t width, const std::string& text, const std::string& what) {
    if (text.size() >= width) {
      if (m_item.empty()) m_item = what;
      return false;
    }
    memcpy(&(*m_out)[m_start + at], text.data(), text.size());
    return true;
  }
  // Refuses the write for a reason of its own.
  bool Refuse(const std::string& what) {
    if (m_item.empty()) m_item = what;
    return false;
  }
  const std::string& Item() const { return m_item; }

 private:
  std::vector<uint8_t>* m_out;
  size_t m_start = 0;
  std::string m_item;
};

bool WriteSubset(Writer& w, const RqdFileSubset& s) {
  w.Begin(RQD_TAG_SUBSET, 2);
  w.U32(4, s.method);
  bool ok = s.method != 5 || w.Text(8, kName, s.attributeDimension, "attribute " + s.attributeDimension);
  w.U32(89, s.ruleKind);
  w.U32(93, s.op);
  ok = w.Text(97, kText, s.value, "member filter value " + s.value) && ok;
  w.U16(353, static_cast<uint16_t>(s.children.size()));
  if (s.children.size() > 0xFFFF) ok = w.Refuse("member filters below " + s.value);
  for (const RqdFileSubset& c : s.children) ok = WriteSubset(w, c) && ok;
  return ok;
}

// ---- reading

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  // The next record: its tag and payload; false at the end of the data, for an unknown tag
  // or a payload cut short (the reader then stands at the end).
  bool Next(uint16_t* tag, const uint8_t** payload) {
    if (m_size - m_at < 2) return Stop();
    *tag = static_cast<uint16_t>(m_data[m_at] | (m_data[m_at + 1] << 8));
    const size_t size = rqdRecordPayloadSize(*tag);
    if (size == 0 || m_size - m_at - 2 < size) return Stop();
    *payload = m_data + m_at + 2;
    m_at += 2 + size;
    ++m_records;
    return true;
  }
  // How many records of at least `size` payload bytes the data left could still hold.
  size_t Room(size_t size) const { return (m_size - m_at) / (2 + size); }
  bool AtEnd() const { return m_at >= m_size; }
  size_t Records() const { return m_records; }
  bool Failed() const { return m_failed; }

 private:
  bool Stop() {
    m_failed = m_at < m_size;
    m_at = m_size;
    return false;
  }
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
  size_t m_records = 0;
  bool m_failed = false;
};

uint32_t U32(const uint8_t* p, size_t at) {
  return static_cast<uint32_t>(p[at]) | static_cast<uint32_t>(p[at + 1]) << 8 |
         static_cast<uint32_t>(p[at + 2]) << 16 | static_cast<uint32_t>(p[at + 3]) << 24;
}
uint16_t U16(const uint8_t* p, size_t at) { return static_cast<uint16_t>(p[at] | (p[at + 1] << 8)); }
// A text ends at its first zero or, without one, at the field's last byte.
std::string Text(const uint8_t* p, size_t at, size_t width) {
  const char* s = reinterpret_cast<const char*>(p + at);
  size_t n = 0;
  while (n < width - 1 && s[n]) ++n;
  return std::string(s, n);
}

// The smallest subset record: what a subset count may at most promise of the data left.
const size_t kSmallestSubset = 274;

// One member filter tree at `depth`: false when it cannot be read whole (a record of another
// kind, an older record of method 5, the data's end, or too deep).
bool ReadSubsetTree(Reader& r, int depth, RqdFileSubset* out) {
  uint16_t tag = 0;
  const uint8_t* p = nullptr;
  if (depth > RQD_RECORD_MAX_DEPTH || !r.Next(&tag, &p)) return false;
  size_t children = 0;
  if (tag == RQD_TAG_SUBSET) {
    out->method = U32(p, 4);
    if (out->method == 5) out->attributeDimension = Text(p, 8, kName);
    out->ruleKind = U32(p, 89);
    out->op = U32(p, 93);
    out->value = Text(p, 97, kText);
    children = U16(p, 353);
  } else if (tag == RQD_TAG_SUBSET_V1) {
    out->method = U32(p, 4);
    if (out->method == 5) return false;
    out->ruleKind = U32(p, 8);
    out->op = U32(p, 12);
    out->value = Text(p, 16, kText);
    children = U16(p, 272);
  } else {
    return false;
  }
  if (children > r.Room(kSmallestSubset)) return false;
  for (size_t i = 0; i < children; ++i) {
    out->children.emplace_back();
    if (!ReadSubsetTree(r, depth + 1, &out->children.back())) return false;
  }
  return true;
}

// A restriction's fields; the older record ends in its nested count where the conjunction
// stands in the present one.
RqdFileRestriction Restriction(const uint8_t* p, bool older) {
  RqdFileRestriction f;
  f.columnLabel = Text(p, 4, kText);
  f.column = U32(p, 260);
  f.comparedColumn = U32(p, 264);
  f.op = U32(p, 268);
  f.kind = U32(p, 272);
  f.value = Text(p, 276, kText);
  f.conjunction = older ? 0 : U32(p, 532);
  return f;
}

// A value restriction holds a number; anything else would reach the script as a command.
bool Sound(const RqdFileRestriction& f) { return f.kind != 0 || rqdRestrictionNumberIsValid(f.value); }

// The nested older restrictions below one: the first joins with AND, the others with OR.
bool ReadNestedRestrictions(Reader& r, size_t count, int depth, RqdFileQuery* q, RqdDecodeNotes* notes) {
  if (depth > RQD_RECORD_MAX_DEPTH || count > r.Room(rqdRecordPayloadSize(RQD_TAG_FILTER_V1))) return false;
  for (size_t i = 0; i < count; ++i) {
    uint16_t tag = 0;
    const uint8_t* p = nullptr;
    if (!r.Next(&tag, &p) || tag != RQD_TAG_FILTER_V1) return false;
    RqdFileRestriction f = Restriction(p, true);
    f.conjunction = i == 0 ? 0 : 1;
    if (Sound(f)) q->restrictions.push_back(f);
    else notes->damagedFilter = true;
    if (!ReadNestedRestrictions(r, U16(p, 532), depth + 1, q, notes)) return false;
  }
  return true;
}

}  // namespace

size_t rqdRecordPayloadSize(uint16_t tag) {
  for (const TagSize& t : kSizes)
    if (t.tag == tag) return t.size;
  return 0;
}

bool rqdEncodeQuery(const RqdFileQuery& q, std::vector<uint8_t>* out, std::string* item) {
  std::vector<uint8_t> bytes;
  Writer w(&bytes);
  bool ok = true;
  w.Begin(RQD_TAG_HEADER, 2);
  ok = w.Text(4, kServer, q.server, "server " + q.server) && ok;
  ok = w.Text(35, kAppDb, q.application, "application " + q.application) && ok;
  ok = w.Text(44, kAppDb, q.database, "database " + q.database) && ok;
  for (const RqdFileDimension& d : q.dimensions) {
    w.Begin(RQD_TAG_DIMENSION, 2);
    ok = w.Text(4, kName, d.name, "dimension " + d.name) && ok;
    w.U32(85, d.location);
    w.U16(89, d.type);
    w.U32(91, d.suppressShared);
    ok = w.Text(95, kName, d.aliasTable, "alias table " + d.aliasTable) && ok;
    for (const RqdFileRule& rule : d.rules) {
      w.Begin(RQD_TAG_RULE, 1);
      ok = w.Text(4, kName, rule.name, "member " + rule.name) && ok;
      w.U32(85, rule.relation);
      w.U32(89, rule.kind);
      w.U16(93, static_cast<uint16_t>(rule.subsets.size()));
      if (rule.subsets.size() > 0xFFFF) ok = w.Refuse("member filters of " + rule.name);
      ok = w.Text(95, kName, rule.latest, "latest period " + rule.latest) && ok;
      for (const RqdFileSubset& s : rule.subsets) ok = WriteSubset(w, s) && ok;
    }
  }
  const RqdFileRanking& h = q.ranking;
  w.Begin(RQD_TAG_FILTER_HEADER, 1);
  w.U32(4, h.mode);
  w.U32(8, h.topOn);
  w.U32(12, h.bottomOn);
  w.U32(16, h.topCount);
  w.U32(20, h.bottomCount);
  ok = w.Text(24, kText, h.columnLabel, "ranking column " + h.columnLabel) && ok;
  w.U32(280, h.column);
  ok = w.Text(284, kText, h.rankDimension, "ranking dimension " + h.rankDimension) && ok;
  for (const RqdFileRestriction& f : q.restrictions) {
    w.Begin(RQD_TAG_FILTER, 1);
    ok = w.Text(4, kText, f.columnLabel, "restriction column " + f.columnLabel) && ok;
    w.U32(260, f.column);
    w.U32(264, f.comparedColumn);
    w.U32(268, f.op);
    w.U32(272, f.kind);
    ok = w.Text(276, kText, f.value, "restriction value " + f.value) && ok;
    w.U32(532, f.conjunction);
  }
  w.Begin(RQD_TAG_SORT, 1);
  ok = w.Text(4, kText, q.sortDimension, "sort dimension " + q.sortDimension) && ok;
  for (const RqdFileSortItem& s : q.sortItems) {
    w.Begin(RQD_TAG_SORT_ITEM, 1);
    w.U32(4, s.direction);
    w.U32(8, s.column);
    ok = w.Text(12, kText, s.label, "sort column " + s.label) && ok;
  }
  w.Begin(RQD_TAG_END, 2);
  if (item) *item = ok ? std::string() : w.Item();
  if (!ok) return false;
  out->swap(bytes);
  return true;
}

RqdDecodeStatus rqdDecodeQuery(const uint8_t* data, size_t size, RqdFileQuery* q, RqdDecodeNotes* notes) {
  *q = RqdFileQuery();
  *notes = RqdDecodeNotes();
  Reader r(data, data ? size : 0);
  uint16_t tag = 0;
  const uint8_t* p = nullptr;
  if (!r.Next(&tag, &p) || tag != RQD_TAG_HEADER) return RQD_DECODE_NOT_QUERY;
  q->server = Text(p, 4, kServer);
  q->application = Text(p, 35, kAppDb);
  q->database = Text(p, 44, kAppDb);
  RqdFileDimension* dimension = nullptr;
  while (r.Next(&tag, &p)) {
    if (tag == RQD_TAG_END) {
      notes->ended = true;
      break;
    }
    switch (tag) {
      case RQD_TAG_DIMENSION:
      case RQD_TAG_DIMENSION_V1: {
        const uint32_t location = U32(p, 85);
        // A place other than the four is skipped, and the rules after it have no dimension.
        dimension = nullptr;
        if (location < 114 || location > 117) break;
        RqdFileDimension d;
        d.name = Text(p, 4, kName);
        d.location = location;
        d.type = U16(p, 89);
        if (tag == RQD_TAG_DIMENSION) {
          d.suppressShared = U32(p, 91);
          d.aliasTable = Text(p, 95, kName);
        }
        q->dimensions.push_back(d);
        dimension = &q->dimensions.back();
        break;
      }
      case RQD_TAG_RULE: {
        RqdFileRule rule;
        rule.name = Text(p, 4, kName);
        rule.relation = U32(p, 85);
        rule.kind = U32(p, 89);
        rule.latest = Text(p, 95, kName);
        const size_t count = U16(p, 93);
        // The trees that read whole are kept; the first that does not (the data's end
        // included, so a count is never believed past it) ends the rule's filters.
        for (size_t i = 0; i < count; ++i) {
          RqdFileSubset s;
          if (!ReadSubsetTree(r, 1, &s)) {
            notes->damagedFilter = true;
            break;
          }
          rule.subsets.push_back(s);
        }
        if (dimension) dimension->rules.push_back(rule);
        break;
      }
      case RQD_TAG_SUBSET_V1: {
        RqdFileSubset s;
        s.method = U32(p, 4);
        s.ruleKind = U32(p, 8);
        s.op = U32(p, 12);
        s.value = Text(p, 16, kText);
        // A rule holds as many filter trees as its count can name.
        if (s.method == 5 || (dimension && !dimension->rules.empty() && dimension->rules.back().subsets.size() >= 0xFFFF))
          notes->damagedFilter = true;
        else if (dimension && !dimension->rules.empty())
          dimension->rules.back().subsets.push_back(s);
        break;
      }
      case RQD_TAG_FILTER_HEADER: {
        RqdFileRanking& h = q->ranking;
        h.mode = U32(p, 4);
        h.topOn = U32(p, 8);
        h.bottomOn = U32(p, 12);
        h.topCount = U32(p, 16);
        h.bottomCount = U32(p, 20);
        h.columnLabel = Text(p, 24, kText);
        h.column = U32(p, 280);
        h.rankDimension = Text(p, 284, kText);
        break;
      }
      case RQD_TAG_FILTER: {
        RqdFileRestriction f = Restriction(p, false);
        if (Sound(f)) q->restrictions.push_back(f);
        else notes->damagedFilter = true;
        break;
      }
      case RQD_TAG_FILTER_V1: {
        RqdFileRestriction f = Restriction(p, true);
        f.conjunction = 1;
        if (Sound(f)) q->restrictions.push_back(f);
        else notes->damagedFilter = true;
        if (!ReadNestedRestrictions(r, U16(p, 532), 1, q, notes)) notes->damagedFilter = true;
        break;
      }
      case RQD_TAG_SORT:
        q->sortDimension = Text(p, 4, kText);
        break;
      case RQD_TAG_SORT_ITEM: {
        RqdFileSortItem s;
        s.direction = U32(p, 4);
        s.column = U32(p, 8);
        s.label = Text(p, 12, kText);
        q->sortItems.push_back(s);
        break;
      }
      default:  // a header or a member filter out of place: skipped
        break;
    }
  }
  notes->stoppedEarly = !notes->ended && r.Failed();
  notes->records = r.Records();
  return RQD_DECODE_OK;
}
