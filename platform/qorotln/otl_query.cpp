// Queries and records of the outline library over a read outline.
#include "otl_query.h"

#include <string.h>

#include <algorithm>

#include "gc_chars.h"

namespace {

// Answers questions about a finished outline tree without changing it. The constructor flattens
// the tree into a pre-order list, so a position stands for a member and a member's descendants
// form one contiguous range, and it builds a name index under the outline's case rule. Queries
// look up names through that index, collect positions or step over ranges, and report trouble as
// status codes; a caller can then cut the list to a window and turn positions into records. The
// tree is borrowed, so it must stay in place and unchanged while the object is used.
void copyText(char *to, size_t size, const char *from) {
  size_t n = from ? strlen(from) : 0;
  if (n >= size) {
    // Never cut a double-byte character in two.
    n = 0;
    for (const char *p = from; *p;) {
      size_t step = (size_t)gcCharLen(p);
      // Room for the terminator is kept, hence >=. With three two-byte characters and a size of 4,
      // the first fits and the second would make 4, so two bytes are copied and the terminator
      // follows them.
      if (n + step >= size) break;
      n += step;
      p += step;
    }
  }
  if (n) memcpy(to, from, n);
  to[n] = 0;
}

// Character codes of a text, folded by the product's case rule when ignoreCase.
void decode(const char *text, bool ignoreCase, std::vector<unsigned> &out) {
  out.clear();
  // Steps by whole characters, so a byte inside a double-byte character cannot be taken for a
  // wildcard. Null text gives an empty list.
  for (const char *p = text; p && *p; p += gcCharLen(p)) {
    unsigned code = gcCharCode(p);
    out.push_back(ignoreCase ? gcFoldLower(code) : code);
  }
}

const OutlineMember *dimensionOf(const OutlineMember *m) {
  while (m && m->generation > 2 && m->parent) m = m->parent;
  return m;
}

}  // namespace

uint16_t otlDimensionTypeCode(uint32_t modelType) {
  switch (modelType) {
    case OUT_DIM_ACCOUNTS: return 1;
    case OUT_DIM_CURRENCY_PARTITION: return 2;
    case OUT_DIM_TIME: return 3;
    case OUT_DIM_COUNTRY: return 4;
    case OUT_DIM_CURRENCY_TYPE: return 5;
    case OUT_DIM_ATTRIBUTE: return 6;
    case OUT_DIM_ATTRIBUTE_CALC: return 7;
    default: return 0;
  }
}

// 0 means no known type, which attributeInfo takes as the signal to fall back to the type stored
// with a leaf's value.
uint16_t otlAttributeTypeCode(uint32_t modelAttributeType) {
  switch (modelAttributeType) {
    case OUT_ATTR_NUMERIC: return 8;
    case OUT_ATTR_BOOLEAN: return 9;
    case OUT_ATTR_TEXT: return 10;
    case OUT_ATTR_DATE: return 11;
    default: return 0;
  }
}

// Both sides are folded alike because characters are compared by code. Pattern a*c on abcc: the
// star is noted at text position 1, b fails and moves the mark to 2, c matches, the extra c sends
// the scan back with the mark at 3, and the last c completes the match.
bool otlPatternMatch(const char *pattern, const char *text, bool ignoreCase) {
  std::vector<unsigned> pat, txt;
  decode(pattern, ignoreCase, pat);
  decode(text, ignoreCase, txt);
  // Greedy scan that returns to the last star on a mismatch: each star restarts at most
  // once per text position, so the work is at most length(text) x length(pattern).
  size_t p = 0, t = 0, star = (size_t)-1, mark = 0;
  while (t < txt.size()) {
    // Tested before equality, so a star in the pattern is a wildcard even where the text has a
    // star too.
    if (p < pat.size() && pat[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pat.size() && (pat[p] == '?' || pat[p] == txt[t])) {
      ++p;
      ++t;
    } else if (star != (size_t)-1) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

// Positions start at the first dimension; the root gets none, and a null root gives an empty
// outline. doc may be null, in which case names compare without regard to case.
OtlOutline::OtlOutline(const OutlineDocument *doc, const OutlineMember *root)
    : doc_(doc), root_(root), caseSensitive_(doc && doc->caseSensitive) {
  // Pre-order below the root without recursion.
  for (const OutlineMember *m = root ? root->firstChild : nullptr; m;) {
    positions_[m] = (uint32_t)members_.size();
    names_.emplace(key(m->name), (uint32_t)members_.size());
    members_.push_back(m);
    if (m->firstChild) {
      m = m->firstChild;
      continue;
    }
    while (m && m != root && !m->nextSibling) m = m->parent;
    m = (m && m != root) ? m->nextSibling : nullptr;
  }
  // ends_ holds the position just past a member's last descendant. Generations 2, 3, 3, 2 give 3,
  // 2, 3, 4: a member closes the open ones whose generation is not smaller than its own, and those
  // still open at the end keep the initial value, the list size.
  ends_.assign(members_.size(), (uint32_t)members_.size());
  std::vector<uint32_t> open;
  for (uint32_t p = 0; p < members_.size(); ++p) {
    while (!open.empty() && members_[open.back()]->generation >= members_[p]->generation) {
      ends_[open.back()] = p;
      open.pop_back();
    }
    open.push_back(p);
  }
}

// Builds the index key from character codes, high byte first for codes above 0xFF, so 0x8341
// becomes 0x83 0x41. Insertion and lookup both go through here, so caseSensitive_ must not change
// once the index is filled, or lookups would miss.
std::string OtlOutline::key(const char *name) const {
  std::string k;
  for (const char *p = name; p && *p; p += gcCharLen(p)) {
    unsigned code = gcCharCode(p);
    if (!caseSensitive_) code = gcFoldLower(code);
    if (code > 0xFF) k += (char)(code >> 8);
    k += (char)(code & 0xFF);
  }
  return k;
}

bool OtlOutline::sameName(const char *a, const char *b) const {
  return gcCompareText(a ? a : "", b ? b : "", !caseSensitive_) == 0;
}

int64_t OtlOutline::positionOf(const OutlineMember *m) const {
  auto it = positions_.find(m);
  return it == positions_.end() ? -1 : (int64_t)it->second;
}

// The range covers the descendants and leaves out the dimension itself, whose position is first -
// 1; callers that want it start there. Without a dimension the range is the whole list. A member
// unknown to this outline makes at() throw.
void OtlOutline::span(const OutlineMember *dimension, uint32_t &first, uint32_t &end) const {
  if (!dimension) {
    first = 0;
    end = size();
    return;
  }
  uint32_t at = positions_.at(dimension);
  first = at + 1;
  end = ends_[at];
}

// A name may occur more than once. A member not marked shared beats a shared one, and the lower
// position decides between equals, so the result does not depend on the index's order: shared at 4
// and stored at 9 gives 9.
int64_t OtlOutline::find(const char *name, const OutlineMember *dimension) const {
  if (!name) return -1;
  int64_t best = -1;
  bool bestStored = false;
  auto range = names_.equal_range(key(name));
  for (auto it = range.first; it != range.second; ++it) {
    const OutlineMember *m = members_[it->second];
    if (dimension && dimensionOf(m) != dimension) continue;
    bool stored = m->shareOption != OUT_SHARE_SHARED;
    if (best < 0 || (stored && !bestStored) || (stored == bestStored && it->second < best)) {
      best = it->second;
      bestStored = stored;
    }
  }
  return best;
}

const OutlineMember *OtlOutline::findDimension(const char *name) const {
  int64_t at = find(name);
  if (at < 0 || members_[at]->generation != 2) {
    // A member deeper down may share the dimension's name; look at the dimensions alone.
    for (const OutlineMember *d = root_ ? root_->firstChild : nullptr; d; d = d->nextSibling)
      if (sameName(d->name, name)) return d;
    return nullptr;
  }
  return members_[at];
}

// Gives a table's index, or -1 if there is none. An empty or null name selects table 0, and table
// names are compared without regard to case even in a case-sensitive outline.
int OtlOutline::aliasTable(const char *name) const {
  if (!doc_ || doc_->aliasTables.count == 0) return -1;
  if (!name || !name[0]) return 0;
  for (uint32_t t = 0; t < doc_->aliasTables.count && t < OUT_MAX_ALIAS_TABLES; ++t)
    if (doc_->aliasTables.names[t] && gcCompareText(doc_->aliasTables.names[t], name, true) == 0) return (int)t;
  return -1;
}

// An empty alias is reported as null too, so callers need one test. position is not checked and
// must come from this outline.
const char *OtlOutline::alias(uint32_t position, int table) const {
  if (table < 0 || table >= OUT_MAX_ALIAS_TABLES) return nullptr;
  const char *a = members_[position]->aliases[table].alias;
  return a && a[0] ? a : nullptr;
}

int32_t OtlOutline::query(const char *name, const QORMBRQUERY &q, std::vector<uint32_t> &out) const {
  out.clear();
  if (q.option != 0 && q.option != QOR_MBRQ_NAMES && q.option != QOR_MBRQ_ALIASES) return QOR_OTL_STS_ARGUMENT;
  const OutlineMember *inDimension = nullptr;
  // The dimension limits these three codes; the others ignore it. A name that resolves to no
  // dimension is an error, not an unrestricted search.
  if (q.dimension && q.dimension[0] && (q.code == QOR_MBRQ_NAMED || q.code == QOR_MBRQ_PATTERN || q.code == QOR_MBRQ_ANCESTORS)) {
    inDimension = findDimension(q.dimension);
    if (!inDimension) return QOR_OTL_STS_NOT_FOUND;
  }
  int table = -1;
  if (q.option == QOR_MBRQ_ALIASES && (q.code == QOR_MBRQ_NAMED || q.code == QOR_MBRQ_PATTERN)) {
    table = aliasTable(q.aliasTable);
    if (table < 0) return QOR_OTL_STS_TABLE;
  }
  switch (q.code) {
    case QOR_MBRQ_DIMENSION: {
      const OutlineMember *d = findDimension(name);
      if (!d) return QOR_OTL_STS_NOT_FOUND;
      out.push_back(positions_.at(d));
      return 0;
    }
    case QOR_MBRQ_CHILDREN: {
      int64_t at = find(name);
      if (at < 0) return QOR_OTL_STS_NOT_FOUND;
      for (const OutlineMember *c = members_[at]->firstChild; c; c = c->nextSibling) out.push_back(positions_.at(c));
      return 0;
    }
    case QOR_MBRQ_ANCESTORS: {
      int64_t at = find(name, inDimension);
      if (at < 0) return QOR_OTL_STS_NOT_FOUND;
      // Nearest parent first, up to and including the dimension; the root is left out because it
      // has no position.
      for (const OutlineMember *p = members_[at]->parent; p && p != root_; p = p->parent) out.push_back(positions_.at(p));
      return 0;
    }
    case QOR_MBRQ_NAMED: {
      if (!q.text) return QOR_OTL_STS_ARGUMENT;
      if (table < 0) {
        int64_t at = find(q.text, inDimension);
        // No match is a success with an empty list here, unlike the cases that look up the name
        // argument.
        if (at >= 0) out.push_back((uint32_t)at);
        return 0;
      }
      uint32_t first, end;
      span(inDimension, first, end);
      // First shared member with this alias, returned only if the range has no unshared holder of
      // it, the same preference as in find().
      int64_t shared = -1;
      for (uint32_t p = first; p < end; ++p) {
        const char *a = alias(p, table);
        if (!a || !sameName(a, q.text)) continue;
        if (members_[p]->shareOption != OUT_SHARE_SHARED) {
          out.push_back(p);
          return 0;
        }
        if (shared < 0) shared = p;
      }
      if (shared >= 0) out.push_back((uint32_t)shared);
      return 0;
    }
    case QOR_MBRQ_PATTERN: {
      if (!q.text || !inDimension) return QOR_OTL_STS_ARGUMENT;
      uint32_t first, end;
      span(inDimension, first, end);
      // Starting at first - 1 adds the dimension itself to the search. inDimension was checked
      // above, so first is at least 1 and the subtraction cannot wrap.
      for (uint32_t p = first - 1; p < end; ++p) {
        const char *text = members_[p]->name;
        // A member with no alias in the table is matched by its name instead.
        if (table >= 0 && alias(p, table)) text = alias(p, table);
        if (otlPatternMatch(q.text, text, !caseSensitive_)) out.push_back(p);
      }
      return 0;
    }
    case QOR_MBRQ_ATTRIBUTE: {
      const OutlineMember *d = findDimension(name);
      if (!d) return QOR_OTL_STS_NOT_FOUND;
      if (d->dimensionType != OUT_DIM_ATTRIBUTE) return QOR_OTL_STS_KIND;
      uint32_t first, end;
      span(d, first, end);
      for (uint32_t p = first; p < end; ++p) out.push_back(p);
      return 0;
    }
    case QOR_MBRQ_LATEST: {
      const OutlineMember *d = findDimension(name);
      if (!d) return QOR_OTL_STS_NOT_FOUND;
      if (d->dimensionType != OUT_DIM_TIME) return QOR_OTL_STS_KIND;
      uint32_t first, end;
      span(d, first, end);
      for (uint32_t p = first; p < end; ++p)
        if (!members_[p]->firstChild && members_[p]->shareOption != OUT_SHARE_SHARED) out.push_back(p);
      return 0;
    }
    default:
      return QOR_OTL_STS_ARGUMENT;
  }
}

void OtlOutline::window(std::vector<uint32_t> &found, QORMBRCOUNTS &counts) {
  // The full count is taken before cutting. With 10 found, start 4 and limit 3, matched is 10 and
  // entries 4 to 6 of the list remain. A start beyond the end leaves nothing, and limit 0 means no
  // limit.
  counts.matched = (uint32_t)found.size();
  size_t start = counts.start < found.size() ? counts.start : found.size();
  found.erase(found.begin(), found.begin() + (ptrdiff_t)start);
  if (counts.limit != 0 && found.size() > counts.limit) found.resize(counts.limit);
  counts.returned = (uint32_t)found.size();
}

void OtlOutline::memberInfo(uint32_t position, QORMBRINFO &info) const {
  memset(&info, 0, sizeof info);
  const OutlineMember *m = members_[position];
  const OutlineMember *d = dimensionOf(m);
  copyText(info.name, sizeof info.name, m->name);
  info.level = m->level;
  // The model counts the root as generation 1, so a dimension's 2 is reported as 1.
  info.generation = (uint16_t)(m->generation - 1);
  bool isDimension = m->generation == 2;
  info.consolidation = isDimension ? 0 : (uint16_t)m->consolidation;
  info.twoPass = (uint16_t)m->twoPass;
  info.timeBalance = (uint16_t)m->timeBalance;
  info.skip = (uint16_t)m->skip;
  info.expenseReporting = (uint16_t)m->expenseReporting;
  info.currencyConversion = (uint16_t)m->currencyConversion;
  info.memberNumber = m->memberNumber;
  info.dimensionNumber = m->dimensionNumber;
  if (d->dimensionType == OUT_DIM_ATTRIBUTE) info.attributeType = otlAttributeTypeCode(d->attributeType);
  info.storage = isDimension ? (uint16_t)m->storage : 0;
  uint16_t udas = 0;
  for (const NameEntry *e = m->udaList; e; e = e->next) ++udas;
  info.udaCount = udas;
  info.hasFormula = m->formula && m->formula[0];
  info.shareOption = (uint16_t)m->shareOption;
  info.dimensionType = otlDimensionTypeCode(d->dimensionType);
  copyText(info.comment, sizeof info.comment, m->comment);
  info.childCount = outCountDirectChildren(m);
  copyText(info.dimension, sizeof info.dimension, d->name);
}

void OtlOutline::outlineInfo(QOROUTLINEINFO &info) const {
  memset(&info, 0, sizeof info);
  for (const OutlineMember *d = root_ ? root_->firstChild : nullptr; d; d = d->nextSibling) ++info.dimensionCount;
  info.caseSensitive = caseSensitive_;
  uint32_t tables = doc_ ? doc_->aliasTables.count : 0;
  if (tables > 10) tables = 10;
  info.aliasTableCount = (uint16_t)tables;
  for (uint32_t t = 0; t < tables; ++t) copyText(info.aliasTables[t], 31, doc_->aliasTables.names[t]);
  info.memberCount = size();
  info.timeStamp = doc_ ? doc_->header.timeStamp : 0;
}

int32_t OtlOutline::genLevelNames(const char *dimension, bool levels, std::vector<QORGENLEVELNAME> &out) const {
  out.clear();
  const OutlineMember *d = findDimension(dimension);
  if (!d) return QOR_OTL_STS_NOT_FOUND;
  for (const GenLevelName *e = levels ? d->levelNames : d->generationNames; e; e = e->next) {
    if (!e->name || !e->name[0]) continue;
    QORGENLEVELNAME entry = {};
    entry.number = (uint16_t)e->number;
    copyText(entry.name, sizeof entry.name, e->name);
    out.push_back(entry);
  }
  return 0;
}

std::vector<std::string> OtlOutline::udas(uint32_t position) const {
  std::vector<std::string> out;
  for (const NameEntry *e = members_[position]->udaList; e; e = e->next)
    if (e->name) out.push_back(e->name);
  return out;
}

// Reports a name once, in the spelling met first in outline order; sameName decides what counts as
// equal, so the outline's case setting applies. The loop starts at first - 1 to include the
// dimension's own names.
int32_t OtlOutline::dimensionUdas(const char *dimension, std::vector<std::string> &out) const {
  out.clear();
  const OutlineMember *d = findDimension(dimension);
  if (!d) return QOR_OTL_STS_NOT_FOUND;
  uint32_t first, end;
  span(d, first, end);
  for (uint32_t p = first - 1; p < end; ++p)
    for (const NameEntry *e = members_[p]->udaList; e; e = e->next) {
      if (!e->name) continue;
      bool seen = false;
      for (const std::string &s : out) seen = seen || sameName(s.c_str(), e->name);
      if (!seen) out.push_back(e->name);
    }
  return 0;
}

// An attribute dimension can keep a bit matrix in attributeLinks, so it is turned away before the
// pointer is read as an entry array. Both arguments must be dimensions, because the lists are kept
// at that level.
bool OtlOutline::associated(const OutlineMember *base, const OutlineMember *attributeDimension) const {
  if (base->dimensionType == OUT_DIM_ATTRIBUTE || base->dimensionType == OUT_DIM_ATTRIBUTE_CALC || !base->attributeLinks)
    return false;
  const AssociationEntry *entries = (const AssociationEntry *)base->attributeLinks;
  for (uint16_t i = 0; i < base->associationCount; ++i)
    if (entries[i].dimensionNumber == attributeDimension->dimensionNumber) return true;
  return false;
}

// The attribute dimension's bit matrix: one row per member number of the attribute
// dimension, one column per member number of the base dimension; the first row holding the
// base member's bit is the attribute member itself (children are numbered before parents).
const OutlineMember *OtlOutline::associatedMember(const OutlineMember *base, const OutlineMember *attributeDimension) const {
  const AssociationBitmap *bitmap = (const AssociationBitmap *)attributeDimension->attributeLinks;
  const OutlineMember *baseDimension = dimensionOf(base);
  // Member number 0 would make the column computed below wrap around, so such a member is treated
  // as having no association.
  if (!bitmap || !bitmap->words || base->memberNumber == 0) return nullptr;
  uint32_t columns = baseDimension->memberNumber;
  // Has to give the same row width the matrix was written with, or bits would be read from the
  // wrong rows. 40 columns take 2 words, so 6 words hold 3 rows.
  uint32_t perRow = (columns + 31) / 32;
  if (perRow == 0 || base->memberNumber > columns) return nullptr;
  uint32_t rows = bitmap->wordCount / perRow;
  uint32_t column = base->memberNumber - 1;
  for (uint32_t r = 0; r < rows; ++r) {
    if (!(bitmap->words[r * perRow + column / 32] & (1u << (column % 32)))) continue;
    uint32_t first, end;
    span(attributeDimension, first, end);
    // Row r belongs to member number r + 1. Positions follow outline order and not member numbers,
    // so the dimension's range is searched for that number.
    for (uint32_t p = first; p < end; ++p)
      if (members_[p]->memberNumber == r + 1) return members_[p];
    return nullptr;
  }
  return nullptr;
}

int32_t OtlOutline::attributes(const QORATTRQUERY &q, std::vector<uint32_t> &out) const {
  out.clear();
  if (q.version != 0 || q.operation != QOR_ATTRQ_ASSOCIATIONS || !q.name) return QOR_OTL_STS_ARGUMENT;
  const OutlineMember *first = root_ ? root_->firstChild : nullptr;
  if (q.input == QOR_ATTRQ_MEMBER && q.output == QOR_ATTRQ_MEMBERS) {
    int64_t at = find(q.name);
    if (at < 0) return QOR_OTL_STS_NOT_FOUND;
    const OutlineMember *m = members_[at];
    const OutlineMember *d = dimensionOf(m);
    for (const OutlineMember *a = first; a; a = a->nextSibling) {
      if (a->dimensionType != OUT_DIM_ATTRIBUTE || !associated(d, a)) continue;
      if (const OutlineMember *v = associatedMember(m, a)) out.push_back(positions_.at(v));
    }
    return 0;
  }
  if (q.input == QOR_ATTRQ_DIMENSION && q.output == QOR_ATTRQ_DIMENSIONS) {
    const OutlineMember *d = findDimension(q.name);
    if (!d) return QOR_OTL_STS_NOT_FOUND;
    for (const OutlineMember *o = first; o; o = o->nextSibling) {
      // Links are listed on the base side. For an attribute dimension d, the list of the other
      // dimension is searched for d; for a base dimension, its own list is searched for o.
      bool linked = d->dimensionType == OUT_DIM_ATTRIBUTE ? associated(o, d)
                                                          : o->dimensionType == OUT_DIM_ATTRIBUTE && associated(d, o);
      if (linked) out.push_back(positions_.at(o));
    }
    return 0;
  }
  return QOR_OTL_STS_ARGUMENT;
}

int32_t OtlOutline::attributeInfo(uint32_t position, QORATTRINFO &info) const {
  memset(&info, 0, sizeof info);
  const OutlineMember *m = members_[position];
  const OutlineMember *d = dimensionOf(m);
  if (d->dimensionType != OUT_DIM_ATTRIBUTE) return QOR_OTL_STS_KIND;
  copyText(info.dimension, sizeof info.dimension, d->name);
  copyText(info.member, sizeof info.member, m->name);
  info.attributeType = otlAttributeTypeCode(d->attributeType);
  // Values belong to leaves below the dimension; a group or the dimension itself returns 0 with
  // hasValue still 0.
  const AttributeValue *v = m->generation > 2 && !m->firstChild ? (const AttributeValue *)m->attributeValue : nullptr;
  if (!v) return 0;
  if (!info.attributeType) info.attributeType = otlAttributeTypeCode(v->type);
  info.hasValue = 1;
  if (v->type == OUT_ATTR_BOOLEAN) info.boolean = v->v.boolean;
  if (v->type == OUT_ATTR_NUMERIC) info.numeric = v->v.numeric;
  if (v->type == OUT_ATTR_DATE) info.date = v->v.date;
  if (v->type == OUT_ATTR_TEXT) copyText(info.text, sizeof info.text, v->v.text);
  return 0;
}

void OtlOutline::attributeSpec(QORATTRSPEC &spec) const {
  memset(&spec, 0, sizeof spec);
  if (!doc_) return;
  const OutlineAttributeSettings &s = doc_->attributeSettings;
  spec.namePosition = s.namePosition;
  spec.nameSource = s.nameSource;
  spec.nameSeparator = s.nameSeparator;
  spec.dateFormat = s.dateOrder;
  spec.numericRange = s.numericRange;
  // 81 includes the terminator, so longer names are cut to at most 80 bytes, on a character
  // boundary.
  copyText(spec.trueName, 81, doc_->trueName);
  copyText(spec.falseName, 81, doc_->falseName);
  copyText(spec.calcDimension, 81, doc_->calcDimensionName);
  copyText(spec.sumName, 81, doc_->sumName);
  copyText(spec.countName, 81, doc_->countName);
  copyText(spec.avgName, 81, doc_->avgName);
  copyText(spec.minName, 81, doc_->minName);
  copyText(spec.maxName, 81, doc_->maxName);
}

// A series is enabled at the time dimension's generation named like the series; files keep
// only that name.
std::vector<QORDTSMEMBER> OtlOutline::enabledTimeSeries() const {
  std::vector<QORDTSMEMBER> out;
  const OutlineMember *time = root_ ? root_->firstChild : nullptr;
  while (time && time->dimensionType != OUT_DIM_TIME) time = time->nextSibling;
  for (int i = 0; doc_ && i < OUT_TIME_SERIES_COUNT; ++i) {
    const OutlineTimeSeries *ts = doc_->timeSeries[i];
    if (!ts || !ts->enabled) continue;
    QORDTSMEMBER entry = {};
    copyText(entry.name, sizeof entry.name, ts->memberName);
    // Serves as a fallback: the number of a time dimension generation named like the series
    // replaces it below, and with several such names the last one wins. Without a time dimension
    // it stands.
    entry.generation = (uint16_t)ts->generation;
    for (const GenLevelName *g = time ? time->generationNames : nullptr; g; g = g->next)
      if (g->name && sameName(g->name, ts->seriesName)) entry.generation = (uint16_t)g->number;
    out.push_back(entry);
  }
  return out;
}
