// Older queries: the records read in their fixed order, the member filter blocks, the groups
// of filter entries turned into rules and member filters, and a writer for fixtures.
#include "rqd_olderquery.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "gc_chars.h"
#include "rqd_linelist.h"
#include "rqd_query.h"

namespace {

// Decodes an older query from a byte buffer into an RqdFileQuery, and encodes an RqdOlderFile into
// the same layout. Decoder reads strictly in sequence, because the header's count and flags and
// the version decide which record comes next. Restrictions and sort items wait in line lists and
// become query items only after the whole input was read. Filter bodies pass through pool-owned
// RqdFilterItem chains and a CRQDFilterChainList to ConvertOlderFilterGroups. Decoder and
// rqdEncodeOlderQuery each spell out the payload offsets, so a change in one needs the same change
// in the other.
struct TagSize {
  uint16_t tag;
  size_t size;
};
const TagSize kSizes[] = {{1, 430}, {2, 88}, {3, 83}, {4, 14}, {5, 3}, {6, 127},
                          {7, 2},   {8, 104}, {9, 95}, {10, 4}, {11, 114}};

const size_t kName = 81;
const size_t kEntryText = 81;
// 95 bytes: mark, word, kind, name and body length, which puts the name at offset 10 and the
// length at 91.
const size_t kBlockHead = 4 + 2 + 4 + kName + 4;

uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A text ends at its first zero or, without one, at the end of its field, never inside a
// double-byte character.
std::string Text(const uint8_t* p, size_t width) {
  const char* s = reinterpret_cast<const char*>(p);
  size_t n = 0;
  // With a width of 3, a plain byte and a whole double-byte character give 3 bytes, while two
  // plain bytes and a lead byte give 2.
  while (n < width && s[n]) {
    if (!gcIsLead(static_cast<unsigned char>(s[n]))) {
      ++n;
      continue;
    }
    // A lead byte without its second byte inside the field ends the text before it.
    if (n + 1 >= width || !s[n + 1]) break;
    n += 2;
  }
  return std::string(s, n);
}

// A column number stored as a floating-point value, truncated; false for one no column can
// have (not a number, infinite, negative, or past 32 bits).
bool Column(const uint8_t* p, uint32_t* column) {
  double v;
  memcpy(&v, p, sizeof v);
  // The range is tested before the cast, since converting a double that does not fit is undefined.
  // The bound is 2^31, so the result also fits the int32_t that callers cast it to. 2.9 becomes 2,
  // and -0.5 is refused.
  if (!std::isfinite(v) || v < 0 || v >= 2147483648.0) return false;
  *column = static_cast<uint32_t>(v);
  return true;
}

class Stream {
 public:
  // The bytes are borrowed and must outlive the stream and the pointers Take hands out. m_at never
  // passes m_size, so Left can't wrap around.
  Stream(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  size_t Left() const { return m_size - m_at; }
  size_t At() const { return m_at; }
  void Seek(size_t at) { m_at = at < m_size ? at : m_size; }
  const uint8_t* Take(size_t n) {
    // A refused read consumes nothing and leaves the position as it was.
    if (Left() < n) return nullptr;
    const uint8_t* p = m_data + m_at;
    m_at += n;
    return p;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

// Reads a record's tag and payload into `buffer` (RQD_OLDER_RECORD_MAX bytes, zero past the
// payload): false for an unknown tag or a record cut short.
bool ReadOlderRecord(Stream& s, uint16_t* tag, uint8_t* buffer) {
  // The same buffer serves record after record; without clearing it, the bytes past a short
  // payload would be those of an earlier record.
  memset(buffer, 0, RQD_OLDER_RECORD_MAX);
  const uint8_t* t = s.Take(2);
  if (!t) return false;
  *tag = U16(t);
  const size_t size = rqdOlderRecordPayloadSize(*tag);
  // Size 0 stands for an unknown tag. Without a length the next record can't be found, so reading
  // has to stop.
  const uint8_t* p = size ? s.Take(size) : nullptr;
  if (!p) return false;
  memcpy(buffer, p, size);
  return true;
}

void* DefaultAlloc(size_t size) { return calloc(1, size); }

// Filter items as read, taken from the allocator and all given back at the end.
class ItemPool {
 public:
  // A null allocator means calloc and free. A given one is only borrowed and must outlive the
  // pool, whose destructor still calls it.
  explicit ItemPool(const RqdOlderAllocator* a) : m_alloc(a) {}
  ~ItemPool() {
    for (void* b : m_blocks) {
      if (m_alloc) m_alloc->release(m_alloc->context, b);
      else free(b);
    }
  }
  // A copy would own the same blocks and release them a second time.
  ItemPool(const ItemPool&) = delete;
  ItemPool& operator=(const ItemPool&) = delete;
  // 0 and a zeroed block, or the failure's status.
  int Take(size_t size, void** block) {
    *block = nullptr;
    int status = 0;
    if (m_alloc) status = m_alloc->alloc(m_alloc->context, size, block);
    else *block = DefaultAlloc(size);
    // Only an allocator can set a status. A block that comes along with a failure is given back
    // here, as it is not yet in m_blocks for the destructor to find.
    if (status != 0) {
      if (*block) m_alloc->release(m_alloc->context, *block);
      *block = nullptr;
      return status;
    }
    if (!*block) return 1;
    // ReadEntries relies on these zeros: the links and the value pointer it doesn't set stay null,
    // and the text field stays zero behind the copied bytes.
    memset(*block, 0, size);
    m_blocks.push_back(*block);
    return 0;
  }
  void ReleaseAll() {
    // After the swap the local pool owns the blocks and releases them on leaving, so the outer
    // destructor won't do it again. Pointers obtained from Take are dead from here on.
    ItemPool empty(m_alloc);
    std::swap(m_blocks, empty.m_blocks);
  }

 private:
  const RqdOlderAllocator* m_alloc;
  std::vector<void*> m_blocks;
};

// The entries of one member filter body: groups by their link codes, the whole bounded by
// the body. Returns 0 or the allocator's status; `first` is the first group's first entry.
int ReadEntries(const uint8_t* body, size_t length, ItemPool& pool, RqdFilterItem** first, RqdOlderNotes* notes) {
  Stream s(body, length);
  *first = nullptr;
  RqdFilterItem* lastHead = nullptr;
  bool groupStart = true;
  RqdFilterItem* prev = nullptr;
  // Each turn takes a 6-byte pair: a 32-bit word and a 16-bit link. At a group's start, anything
  // but a group link ends the body. Inside a group, anything but a next link ends the group; that
  // pair is used up, and the following one decides whether another group begins.
  for (;;) {
    const uint8_t* pair = s.Take(6);
    if (!pair) break;  // a chain without its end stops with the body
    const uint32_t word = U32(pair);
    const uint16_t link = U16(pair + 4);
    if (groupStart) {
      if (link != RQD_OLDER_LINK_GROUP || word == RQD_OLDER_LINK_END) break;
    } else if (link != RQD_OLDER_LINK_NEXT || word == RQD_OLDER_LINK_END) {
      groupStart = true;
      prev = nullptr;
      continue;
    }
    const uint8_t* head = s.Take(4 + kEntryText);
    if (!head) {
      // An entry cut short ends the reading but still returns 0, so the entries linked before it
      // are kept.
      notes->damagedFilter = true;
      break;
    }
    const uint32_t kind = U32(head);
    // Only kind 4 has a 4-byte value between text and tail. After its pair an entry thus takes 96
    // bytes, or 100 for kind 4.
    const uint8_t* value = kind == 4 ? s.Take(4) : nullptr;
    const uint8_t* tail = (kind != 4 || value) ? s.Take(2 + 1 + 4 + 4) : nullptr;
    if (!tail) {
      notes->damagedFilter = true;
      break;
    }
    void* block = nullptr;
    int status = pool.Take(sizeof(RqdFilterItem), &block);
    // Nothing to undo on failure: the blocks taken so far belong to the pool.
    if (status != 0) return status;
    RqdFilterItem* item = static_cast<RqdFilterItem*>(block);
    item->kind = kind;
    const std::string text = Text(head + 4, kEntryText);
    memcpy(item->text, text.data(), text.size());
    if (value) {
      status = pool.Take(4, &block);
      if (status != 0) return status;
      item->value = static_cast<uint32_t*>(block);
      *item->value = U32(value);
    }
    item->role = U16(tail);
    item->negation = tail[2];
    item->kept1 = U32(tail + 3);
    item->kept2 = U32(tail + 7);
    // A group's first entry hangs on the previous group's head through nextGroup, or becomes
    // *first when there is none. Later entries are linked both ways inside their group.
    if (groupStart) {
      (lastHead ? lastHead->nextGroup : *first) = item;
      lastHead = item;
      groupStart = false;
    } else {
      item->prev = prev;
      prev->next = item;
    }
    prev = item;
  }
  return 0;
}

// Entry kind 4 also ends up as rule kind 1; what sets it apart is the relation taken from its
// value.
uint32_t RuleKind(uint32_t entryKind) {
  switch (entryKind) {
    case 2: return 2;
    case 3: return 3;
    case 7: return 4;
    default: return 1;
  }
}

// The relation of a member rule entry: children, children and member, descendants,
// descendants and member; 0 for anything else.
uint32_t RuleRelation(uint32_t value) {
  switch (value) {
    case 1: return 2;
    case 2: return 6;
    case 3: return 1;
    case 4: return 5;
    default: return 0;
  }
}

// A member filter's method; 0 for an entry kind that has none.
uint32_t FilterMethod(uint32_t entryKind) {
  switch (entryKind) {
    case 6: return 1;
    case 2: return 2;
    case 3: return 3;
    case 5: return 4;
    case 9: return 5;
    default: return 0;
  }
}

// What a converted entry produced: a rule of the dimension, or a member filter below it
// (the path of child indexes from the rule's filters down).
struct Made {
  // The place is kept as indexes because the vectors grow and may move their elements, which would
  // leave pointers dangling. A rule has any set and an empty path.
  bool any = false;
  size_t rule = 0;
  std::vector<size_t> path;
};

// Takes depth steps down the path: for {1, 0}, depth 0 gives rule.subsets and depth 2 gives the
// children of rule.subsets[1].children[0]. The indexes must exist, and the reference lasts only
// until a vector above it grows.
std::vector<RqdFileSubset>& FiltersAt(RqdFileRule& rule, const std::vector<size_t>& path, size_t depth) {
  std::vector<RqdFileSubset>* v = &rule.subsets;
  for (size_t i = 0; i < depth; ++i) v = &(*v)[path[i]].children;
  return *v;
}

// One dimension's groups into rules and member filters.
void ConvertOlderFilterGroups(const CRQDFilterChainList& chains, RqdFileDimension* dim, RqdOlderNotes* notes) {
  for (POSITION pos = chains.GetHeadPosition(); pos;) {
    const CRQDFilterEntry* head = chains.GroupAt(pos);
    chains.GetNext(pos);
    // What the entry before produced, and so the place the next filter hangs on. It starts empty
    // in each group, so a filter can't attach to a rule of another group.
    Made given;
    size_t counted = 0;
    bool and3 = false, or4 = false;
    for (const CRQDFilterEntry* e = head; e; e = e->m_next) {
      if (e != head) {
        if (e->m_role == 1) {
          counted = 0;
          and3 = or4 = false;
        } else {
          ++counted;
          and3 = and3 || e->m_role == 3;
          or4 = or4 || e->m_role == 4;
          // The count starts over at a rule, so roles 3 and 4 right after one leave the note
          // unset, and one more entry sets it.
          if (counted > 2 && and3 && or4) notes->mixedFilters = true;
        }
      }
      Made made;
      if (e->m_role == 1) {
        RqdFileRule rule;
        rule.kind = RuleKind(e->m_kind);
        // ReadEntries reads a value only for kind 4, so no other kind has a relation to convert.
        rule.relation = e->m_kind == 4 ? RuleRelation(e->m_value) : 0;
        rule.name = static_cast<const char*>(e->m_text);
        if (e->m_kind == 7 && e->m_next && e->m_next->m_kind == 8) rule.latest = static_cast<const char*>(e->m_next->m_text);
        dim->rules.push_back(rule);
        made.any = true;
        made.rule = dim->rules.size() - 1;
      } else if (e->m_kind != 8) {
        const uint32_t method = FilterMethod(e->m_kind);
        Made parent = given;
        // An OR filter stands beside the one before it; beside a rule there is no place, so
        // it goes under the rule.
        if (e->m_role == 4 && !parent.path.empty()) parent.path.pop_back();
        // A filter needs a known method, a placed entry before it and room in depth. Because the
        // pop above comes first, an OR filter beside one at the deepest level still passes.
        if (method == 0 || !given.any || parent.path.size() >= RQD_RECORD_MAX_DEPTH) {
          notes->damagedFilter = true;
        } else {
          RqdFileSubset s;
          s.method = method;
          s.op = method == 5 ? 0 : (e->m_negation ? 2 : 1);
          s.value = static_cast<const char*>(e->m_text);
          RqdFileRule& rule = dim->rules[parent.rule];
          s.ruleKind = rule.kind;
          std::vector<RqdFileSubset>& siblings = FiltersAt(rule, parent.path, parent.path.size());
          siblings.push_back(s);
          made = parent;
          made.path.push_back(siblings.size() - 1);
        }
      }
      // A dropped filter leaves made empty, so the filters behind it have no place either and are
      // dropped until the next rule of the group.
      given = made;
    }
  }
}

class Decoder {
 public:
  Decoder(const uint8_t* data, size_t size, RqdFileQuery* q, RqdOlderNotes* n, const RqdOlderAllocator* a)
      : m_s(data, size), m_q(q), m_n(n), m_pool(a) {}

  int Run() {
    // Each step reads on from where the one before stopped, so this order is the layout's own. The
    // two Build steps read no input; after a failure they don't run, and the query keeps only what
    // the earlier steps stored directly.
    if (!Header() || !Dimensions() || !Ranking() || !Restrictions() || !Sort()) return m_n->status;
    if (m_n->version >= 4 && !MemberFilters()) return m_n->status;
    BuildFilters();
    BuildSort();
    return 0;
  }

 private:
  // Returns false so that a step can fail in one statement. The status must not be 0, because Run
  // returns it and 0 means success.
  bool Fail(const std::string& what, int status = 1) {
    m_n->status = status;
    m_n->failedAt = what;
    return false;
  }
  // m_buf holds one record at a time, so a step must take the fields it needs before it calls this
  // again.
  bool Record(const std::string& what) {
    uint16_t tag = 0;
    return ReadOlderRecord(m_s, &tag, m_buf) || Fail(what);
  }

  bool Header() {
    uint16_t tag = 0;
    if (!ReadOlderRecord(m_s, &tag, m_buf)) return Fail("header");
    // The version record is optional. Without it the record just read is already the header, and
    // the version keeps its initial value in the notes.
    if (tag == RQD_OLDER_TAG_VERSION) {
      m_n->version = U32(m_buf);
      if (!Record("header")) return false;
    }
    m_q->server = Text(m_buf, 31);
    m_q->application = Text(m_buf + 31, 9);
    m_q->database = Text(m_buf + 40, 9);
    m_dimensionCount = U16(m_buf + 82);
    m_n->rankingPresent = m_buf[90] != 0;
    m_restrictions = m_buf[91] != 0;
    m_sort = m_buf[92] != 0;
    m_sortDimension = Text(m_buf + 93, RQD_OLDER_RECORD_MAX - 93);
    m_q->sortDimension = m_sortDimension;
    return true;
  }

  bool Dimensions() {
    for (size_t i = 0; i < m_dimensionCount; ++i) {
      if (!Record("dimension " + std::to_string(i + 1))) return false;
      RqdFileDimension d;
      d.name = Text(m_buf, kName);
      // Keeps the names in reading order for MemberFilters, which expects one block for each.
      m_names.AddLine(d.name.c_str());
      // Has to be read before the output options record below replaces the contents of m_buf.
      const uint32_t location = OlderLocationCode(U16(m_buf + 83));
      // No header of its own: among the available dimensions.
      d.location = location ? location : RQD_LOCATION_AVAILABLE;
      if (m_n->version >= 3) {
        if (!Record("output options of " + d.name)) return false;
        d.suppressShared = m_buf[113] != 0;
        if (m_buf[81]) d.aliasTable = Text(m_buf + 82, 31);
      }
      m_q->dimensions.push_back(d);
    }
    return true;
  }

  bool Ranking() {
    if (!m_n->rankingPresent) return true;
    if (!Record("ranking")) return false;
    RqdFileRanking& r = m_q->ranking;
    r.topOn = m_buf[0] != 0;
    r.topCount = U32(m_buf + 1);
    r.bottomOn = m_buf[5] != 0;
    r.bottomCount = U32(m_buf + 6);
    const uint32_t column = U32(m_buf + 10);
    // The column is stored counting from 0 and kept counting from 1. The bound lets the raised
    // number reach 0x7FFFFFFF at most.
    if (column >= 0x7FFFFFFFu) return Fail("ranking column");
    r.column = column + 1;
    r.mode = r.topOn && r.bottomOn ? 3 : r.topOn ? 1 : r.bottomOn ? 2 : 0;
    r.rankDimension = m_sortDimension;
    return true;
  }

  bool Restrictions() {
    if (!m_restrictions) return true;
    if (!Record("restriction count")) return false;
    const size_t count = U16(m_buf);
    m_and = m_buf[2] != 0;
    for (size_t i = 0; i < count; ++i) {
      const std::string what = "restriction " + std::to_string(i + 1);
      if (!Record(what)) return false;
      uint32_t column = 0, second = 1;
      if (!Column(m_buf, &column)) return Fail(what);
      // The bytes from 22 are a floating-point column number for kind 1 and a text of up to 20
      // bytes for kind 0, so the kind must be known before they are read.
      const uint16_t kind = U16(m_buf + 42);
      if (kind == 1 && !Column(m_buf + 22, &second)) return Fail(what);
      const std::string value = kind == 0 ? Text(m_buf + 22, 20) : std::string();
      m_restrictionLines.AddLineWithFields(Text(m_buf + 47, 80).c_str(), static_cast<int32_t>(column),
                                           U16(m_buf + 45), kind, value.c_str(), second, 0, 0);
    }
    return true;
  }

  bool Sort() {
    if (!m_sort) return true;
    if (!Record("sort count")) return false;
    const size_t count = U16(m_buf);
    for (size_t i = 0; i < count; ++i) {
      const std::string what = "sort item " + std::to_string(i + 1);
      if (!Record(what)) return false;
      uint32_t column = 0;
      if (!Column(m_buf, &column)) return Fail(what);
      m_sortLines.AddLineWithFields(Text(m_buf + 24, 80).c_str(), static_cast<int32_t>(column), U16(m_buf + 22), -1,
                                    "", 0, 0, 0);
    }
    return true;
  }

  // One block per dimension name, in list order.
  bool MemberFilters() {
    for (POSITION pos = m_names.GetHeadPosition(); pos;) {
      const std::string name = static_cast<const char*>(m_names.GetNextText(pos));
      const std::string what = "member filters of " + name;
      const uint8_t* head = m_s.Take(kBlockHead);
      if (!head || U32(head) != RQD_OLDER_BLOCK_MARK || U16(head + 4) != RQD_OLDER_BLOCK_WORD) return Fail(what);
      const uint32_t kind = U32(head + 6);
      const std::string blockName = Text(head + 10, kName);
      const size_t length = U32(head + 91);
      // A body longer than the data left ends with the data.
      const size_t body = length < m_s.Left() ? length : m_s.Left();
      // The body is taken before the block is judged, so that a skipped block still leaves the
      // stream at the next block's head.
      const uint8_t* p = m_s.Take(body);
      if (kind != RQD_OLDER_BLOCK_FILTERS || blockName != name || body == 0) continue;
      RqdFilterItem* first = nullptr;
      const int status = ReadEntries(p, body, m_pool, &first, m_n);
      if (status != 0) return Fail(what, status);
      if (!first) continue;
      RqdFileDimension* dim = nullptr;
      for (RqdFileDimension& d : m_q->dimensions)
        if (d.name == name) {
          dim = &d;
          break;
        }
      CRQDFilterChainList chains;
      chains.BuildFrom(first);
      // Must come after BuildFrom, because first points into the blocks released here. The next
      // dimension then starts with an empty pool.
      m_pool.ReleaseAll();
      if (dim) ConvertOlderFilterGroups(chains, dim, m_n);
    }
    return true;
  }

  void BuildFilters() {
    bool first = true;
    for (POSITION pos = m_restrictionLines.GetHeadPosition(); pos;) {
      const CRQDLine* line = m_restrictionLines.LineAt(pos);
      m_restrictionLines.GetNext(pos);
      RqdFileRestriction f;
      f.column = static_cast<uint32_t>(line->m_column);
      f.kind = OlderValueKind(static_cast<uint32_t>(line->m_kind));
      // Needs the converted kind from the line before, since operator codes 2 and 5 depend on it.
      f.op = OlderOperatorCode(line->m_operator, f.kind);
      f.comparedColumn = f.kind == 1 ? line->m_fieldD : 1;
      if (f.kind == 0) f.value = static_cast<const char*>(line->m_value);
      // A value that is no number would reach the report script as it stands.
      if (f.kind == 0 && !rqdRestrictionNumberIsValid(f.value)) {
        m_n->damagedFilter = true;
        continue;
      }
      // first is cleared only when a restriction is kept. If the first line is dropped for its
      // value, the next one kept takes its place and gets 0 even when the restrictions are not
      // joined by and.
      f.conjunction = first || m_and ? 0 : 1;
      first = false;
      m_q->restrictions.push_back(f);
    }
  }

  void BuildSort() {
    for (POSITION pos = m_sortLines.GetHeadPosition(); pos;) {
      const CRQDLine* line = m_sortLines.LineAt(pos);
      m_sortLines.GetNext(pos);
      RqdFileSortItem item;
      item.column = static_cast<uint32_t>(line->m_column);
      item.direction = OlderSortDirection(line->m_operator);
      m_q->sortItems.push_back(item);
    }
  }

  Stream m_s;
  RqdFileQuery* m_q;
  RqdOlderNotes* m_n;
  ItemPool m_pool;
  uint8_t m_buf[RQD_OLDER_RECORD_MAX];
  size_t m_dimensionCount = 0;
  bool m_restrictions = false;
  bool m_sort = false;
  bool m_and = true;
  std::string m_sortDimension;
  CRQDLineList m_names;
  CRQDLineList m_restrictionLines;
  CRQDLineList m_sortLines;
};

// ---- writing

class Out {
 public:
  // The vector belongs to the caller and must outlive the writer. Inside this class U16, U32 and
  // Text hide the reading functions of the same names.
  explicit Out(std::vector<uint8_t>* v) : m_v(v) {}
  void U8(uint8_t x) { m_v->push_back(x); }
  void U16(uint16_t x) {
    U8(static_cast<uint8_t>(x));
    U8(static_cast<uint8_t>(x >> 8));
  }
  void U32(uint32_t x) {
    U16(static_cast<uint16_t>(x));
    U16(static_cast<uint16_t>(x >> 16));
  }
  void Text(const std::string& s, size_t width) {
    // Leaves at least one zero at the end: a width of 81 takes up to 80 bytes. The width must be
    // at least 1, or width - 1 wraps around.
    const size_t n = s.size() < width - 1 ? s.size() : width - 1;
    m_v->insert(m_v->end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    m_v->insert(m_v->end(), width - n, 0);
  }
  // A record: its tag, then a zero payload the caller fills through Put*.
  void Begin(uint16_t tag) {
    U16(tag);
    // An offset and not a pointer, because the vector may move its bytes as it grows.
    m_at = m_v->size();
    m_v->resize(m_at + rqdOlderRecordPayloadSize(tag), 0);
  }
  // Nothing is checked here: at + n must stay inside the payload of the record begun last.
  void Put(size_t at, const void* p, size_t n) { memcpy(m_v->data() + m_at + at, p, n); }
  void Put16(size_t at, uint16_t x) {
    const uint8_t b[2] = {static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8)};
    Put(at, b, 2);
  }
  void Put32(size_t at, uint32_t x) {
    Put16(at, static_cast<uint16_t>(x));
    Put16(at + 2, static_cast<uint16_t>(x >> 16));
  }
  void PutText(size_t at, const std::string& s, size_t width) {
    // Writes no ending zero itself and relies on the zeroed payload from Begin.
    Put(at, s.data(), s.size() < width - 1 ? s.size() : width - 1);
  }
  // Copied in the host's byte order, just as Column reads it, unlike the integers, which go out
  // low byte first.
  void PutDouble(size_t at, double d) { Put(at, &d, sizeof d); }
  size_t Size() const { return m_v->size(); }

 private:
  std::vector<uint8_t>* m_v;
  size_t m_at = 0;
};

// Mirrors what ReadEntries takes after the pair. The last two words, read back as kept1 and kept2,
// are written as 0.
void WriteEntry(Out& o, const RqdOlderFilterEntry& e) {
  o.U32(e.kind);
  o.Text(e.text, kEntryText);
  if (e.kind == 4) o.U32(e.value);
  o.U16(e.role);
  o.U8(e.negation);
  o.U32(0);
  o.U32(0);
}

}  // namespace

size_t rqdOlderRecordPayloadSize(uint16_t tag) {
  for (const TagSize& t : kSizes)
    if (t.tag == tag) return t.size;
  return 0;
}

uint32_t OlderLocationCode(uint32_t code) {
  switch (code) {
    case 1: return RQD_LOCATION_PAGE;
    case 2: return RQD_LOCATION_ROW;
    case 3: return RQD_LOCATION_COLUMN;
    default: return 0;
  }
}

uint32_t OlderOperatorCode(uint32_t code, uint32_t valueKind) {
  switch (code) {
    case 0: return 6;
    case 1: return 5;
    case 2: return valueKind == 2 ? 1 : 3;
    case 3: return 8;
    case 4: return 7;
    case 5: return valueKind == 2 ? 2 : 4;
    default: return 0;
  }
}

uint32_t OlderValueKind(uint32_t code) { return code == 1 || code == 2 ? code : 0; }

uint32_t OlderSortDirection(uint32_t code) { return code == 0 ? 2 : 1; }

// query and notes are reset first, so nothing of an earlier call remains. A result other than 0
// can come with a partly filled query.
int rqdDecodeOlderQuery(const uint8_t* data, size_t size, RqdFileQuery* query, RqdOlderNotes* notes,
                        const RqdOlderAllocator* allocator) {
  *query = RqdFileQuery();
  *notes = RqdOlderNotes();
  Decoder d(data, size, query, notes, allocator);
  return d.Run();
}

void rqdApplyOlderColumnLabels(RqdFileQuery* query, const std::vector<std::string>& labels) {
  auto label = [&](uint32_t column) {
    // Columns count from 1: column 1 takes labels[0], while 0 or a number past the list gives an
    // empty text.
    return column >= 1 && column <= labels.size() ? labels[column - 1] : std::string();
  };
  query->ranking.columnLabel = label(query->ranking.column);
  for (RqdFileRestriction& f : query->restrictions) {
    f.columnLabel = label(f.column);
    if (f.kind == 1) f.value = label(f.comparedColumn);
  }
  for (RqdFileSortItem& s : query->sortItems) s.label = label(s.column);
}

std::vector<uint8_t> rqdEncodeOlderQuery(const RqdOlderFile& f) {
  std::vector<uint8_t> v;
  Out o(&v);
  if (f.versionRecord) {
    o.Begin(RQD_OLDER_TAG_VERSION);
    o.Put32(0, f.version);
  }
  o.Begin(RQD_OLDER_TAG_HEADER);
  o.PutText(0, f.server, 31);
  o.PutText(31, f.application, 9);
  o.PutText(40, f.database, 9);
  o.Put16(82, static_cast<uint16_t>(f.dimensions.size()));
  const uint8_t flags[3] = {f.ranking, f.restrictionsPresent, f.sortPresent};
  o.Put(90, flags, 3);
  o.PutText(93, f.sortDimension, RQD_OLDER_RECORD_MAX - 93);
  // Without a version record the version counts as 0, so neither output options nor filter blocks
  // are written.
  const uint32_t version = f.versionRecord ? f.version : 0;
  for (const RqdOlderDimension& d : f.dimensions) {
    o.Begin(RQD_OLDER_TAG_DIMENSION);
    o.PutText(0, d.name, kName);
    o.Put16(83, d.location);
    if (version >= 3) {
      o.Begin(RQD_OLDER_TAG_OUTPUT);
      o.PutText(0, d.name, kName);
      const uint8_t alias = d.aliasOn, suppress = d.suppressShared;
      o.Put(81, &alias, 1);
      o.PutText(82, d.aliasTable, 31);
      o.Put(113, &suppress, 1);
    }
  }
  if (f.ranking) {
    o.Begin(RQD_OLDER_TAG_RANKING);
    o.Put(0, &f.topOn, 1);
    o.Put32(1, f.topCount);
    o.Put(5, &f.bottomOn, 1);
    o.Put32(6, f.bottomCount);
    o.Put32(10, f.rankColumn);
  }
  if (f.restrictionsPresent) {
    o.Begin(RQD_OLDER_TAG_RESTRICTION_COUNT);
    o.Put16(0, static_cast<uint16_t>(f.restrictions.size()));
    const uint8_t joined = f.restrictionsAnd;
    o.Put(2, &joined, 1);
    for (const RqdOlderRestriction& r : f.restrictions) {
      o.Begin(RQD_OLDER_TAG_RESTRICTION);
      o.PutDouble(0, r.column);
      if (r.kind == 1) o.PutDouble(22, r.second);
      else o.PutText(22, r.value, 20);
      o.Put16(42, r.kind);
      o.Put16(45, r.op);
    }
  }
  if (f.sortPresent) {
    o.Begin(RQD_OLDER_TAG_SORT_COUNT);
    o.Put16(0, static_cast<uint16_t>(f.sortItems.size()));
    for (const RqdOlderSortItem& s : f.sortItems) {
      o.Begin(RQD_OLDER_TAG_SORT_ITEM);
      o.PutDouble(0, s.column);
      o.Put16(22, s.direction);
    }
  }
  if (version < 4) return v;
  for (const RqdOlderDimension& d : f.dimensions) {
    // Decoding then fails: MemberFilters takes one block per dimension and runs out of data before
    // the last name has had its turn.
    if (!d.writeBlock) continue;
    o.U32(RQD_OLDER_BLOCK_MARK);
    o.U16(RQD_OLDER_BLOCK_WORD);
    o.U32(RQD_OLDER_BLOCK_FILTERS);
    o.Text(d.name, kName);
    const size_t lengthAt = o.Size();
    // Holds the place of the body's length, which is filled in once the groups are written.
    o.U32(0);
    for (const std::vector<RqdOlderFilterEntry>& g : d.groups) {
      for (size_t i = 0; i < g.size(); ++i) {
        o.U32(0);
        o.U16(i == 0 ? RQD_OLDER_LINK_GROUP : RQD_OLDER_LINK_NEXT);
        WriteEntry(o, g[i]);
      }
      o.U32(RQD_OLDER_LINK_END);
      o.U16(RQD_OLDER_LINK_END);
    }
    // ReadEntries meets this second end pair where it expects a group link, and that ends the
    // body.
    o.U32(RQD_OLDER_LINK_END);
    o.U16(RQD_OLDER_LINK_END);
    // The four length bytes themselves don't count. One group with one entry of a kind other than
    // 4 gives 6 + 96 + 6 + 6 = 114; no groups give 6.
    const uint32_t length = static_cast<uint32_t>(o.Size() - lengthAt - 4);
    for (int i = 0; i < 4; ++i) v[lengthAt + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
  }
  return v;
}
