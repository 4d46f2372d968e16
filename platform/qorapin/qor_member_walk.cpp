// Member selections over a read outline (see qor_member_walk.h).
#include "qor_member_walk.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include "gc_chars.h"
#include "otl_query.h"
#include "qor_messages.h"

namespace {

// "含む" (contains) in code page 932.
const char kContains[] = "\x8a\xdc\x82\xde";

// Selects members of an outline by position, relying on members standing before their descendants.
// The constructor makes one pass to record where each subtree ends and which dimension holds each
// member; after that a subtree is the range from p up to ends_[p], and the selections read these
// tables without changing them. Results are appended to the caller's vector, which is not cleared
// first. The attribute selections instead go through the base members and ask the outline for the
// associations of each.
struct Date {
  int year = 0, month = 0, day = 0;
  bool operator<(const Date &o) const {
    return year != o.year ? year < o.year : month != o.month ? month < o.month : day < o.day;
  }
  bool operator==(const Date &o) const { return year == o.year && month == o.month && day == o.day; }
};

// The %c after the year catches trailing text: "04-05-2003x" converts four fields and is refused.
// "04-05-2003" is 5 April, or 4 May when dayFirst is set.
bool parseDate(const std::string &text, bool dayFirst, Date &d) {
  int a = 0, b = 0, y = 0;
  char tail = 0;
  if (sscanf(text.c_str(), "%2d-%2d-%4d%c", &a, &b, &y, &tail) != 3) return false;
  d.month = dayFirst ? b : a;
  d.day = dayFirst ? a : b;
  d.year = y;
  return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31 && y >= 1 && y <= 9999;
}

// The whole text must be a number, so "12x" fails at the x. Empty text needs its own test, since
// strtod would stop at its terminating zero and appear to succeed.
bool parseNumber(const std::string &text, double &value) {
  if (text.empty()) return false;
  char *end = nullptr;
  value = strtod(text.c_str(), &end);
  return end && *end == 0;
}

bool same(const std::string &a, const char *b) { return gcCompareText(a.c_str(), b, true) == 0; }

bool isContains(const std::string &op) { return same(op, kContains) || same(op, "IN"); }

}  // namespace

// Keeps a stack of the members whose subtrees are still open; a member closes those of its own or
// a deeper generation. For generations 1, 2, 3, 3, 2 the ends are 5, 4, 3, 4, 5.
QorOutlineWalk::QorOutlineWalk(const OtlOutline &o) : o_(o) {
  uint32_t n = o.size();
  // Members still open after the last position keep this value, the outline's size.
  ends_.assign(n, n);
  dimOf_.assign(n, 0);
  std::vector<uint32_t> open;
  for (uint32_t p = 0; p < n; ++p) {
    const OutlineMember *m = o.member(p);
    while (!open.empty() && o.member(open.back())->generation >= m->generation) {
      ends_[open.back()] = p;
      open.pop_back();
    }
    open.push_back(p);
    // The root and the dimensions each start an entry. The root's holds only the root, although
    // its subtree range covers the whole outline.
    if (m->generation <= 2) dims_.push_back(p);
    dimOf_[p] = dims_.empty() ? 0 : dims_.back();
  }
}

// A null name matches nothing, not even another null. gcCompareText takes "ignore case", hence the
// negation.
bool QorOutlineWalk::sameName(const char *a, const char *b) const {
  return a && b && gcCompareText(a, b, !o_.caseSensitive()) == 0;
}

void QorOutlineWalk::descendants(uint32_t p, bool self, bool all, std::vector<uint32_t> &out) const {
  if (self) out.push_back(p);
  const OutlineMember *m = o_.member(p);
  // The range holds all depths, so children are told apart by their parent pointer.
  for (uint32_t q = p + 1; q < ends_[p]; ++q)
    if (all || o_.member(q)->parent == m) out.push_back(q);
}

// Climbs from p and so collects the nearest ancestor first; the reversal brings them into outline
// order. It starts at first, which leaves entries the caller already had in place. The climb stops
// at generation 2, so the root is not added.
void QorOutlineWalk::ancestors(uint32_t p, bool self, std::vector<uint32_t> &out) const {
  size_t first = out.size();
  if (self) out.push_back(p);
  for (const OutlineMember *m = o_.member(p); m->generation > 2 && m->parent;) {
    m = m->parent;
    int64_t q = o_.positionOf(m);
    if (q < 0) break;
    out.push_back((uint32_t)q);
  }
  std::reverse(out.begin() + (ptrdiff_t)first, out.end());
}

void QorOutlineWalk::siblings(uint32_t p, bool left, bool right, bool self, std::vector<uint32_t> &out) const {
  const OutlineMember *m = o_.member(p);
  // A dimension has no siblings: the other dimensions are not members of its set.
  if (m->generation <= 2 || !m->parent) {
    if (self) out.push_back(p);
    return;
  }
  for (const OutlineMember *s = m->parent->firstChild; s; s = s->nextSibling) {
    int64_t q = o_.positionOf(s);
    if (q < 0) continue;
    // For p itself only self counts; the others are taken by whether they stand before or after
    // it.
    if (s == m ? self : (q < (int64_t)p ? left : right)) out.push_back((uint32_t)q);
  }
}

void QorOutlineWalk::generationOrLevel(uint32_t d, uint32_t number, bool level, std::vector<uint32_t> &out) const {
  for (uint32_t p = d; p < ends_[d]; ++p) {
    const OutlineMember *m = o_.member(p);
    if (level ? m->level == number : m->generation == number + 1) out.push_back(p);
  }
}

// The name lists are read from the dimension's own member. number is left unchanged when nothing
// matches, and the parser then tries the text as a number.
bool QorOutlineWalk::namedGenerationOrLevel(uint32_t d, const char *name, bool level, uint32_t &number) const {
  const OutlineMember *m = o_.member(d);
  for (const GenLevelName *g = level ? m->levelNames : m->generationNames; g; g = g->next)
    if (sameName(g->name, name)) {
      number = g->number;
      return true;
    }
  return false;
}

void QorOutlineWalk::withUda(uint32_t d, const char *uda, std::vector<uint32_t> &out) const {
  for (uint32_t p = d; p < ends_[d]; ++p)
    for (const NameEntry *e = o_.member(p)->udaList; e; e = e->next)
      if (sameName(e->name, uda)) {
        out.push_back(p);
        // One match is enough; going on could add the member twice.
        break;
      }
}

void QorOutlineWalk::matching(uint32_t d, const char *pattern, std::vector<uint32_t> &out) const {
  for (uint32_t p = d; p < ends_[d]; ++p)
    if (otlPatternMatch(pattern, o_.member(p)->name, !o_.caseSensitive())) out.push_back(p);
}

// The symbols must match exactly, while "IN" may be in either case. An operator added here also
// needs a branch in withAttribute.
bool QorOutlineWalk::isComparison(const std::string &op) {
  static const char *ops[] = {"=", "!=", "<>", "<", ">", "<=", ">="};
  for (const char *k : ops)
    if (op == k) return true;
  return isContains(op);
}

bool QorOutlineWalk::isDate(const std::string &text, bool dayFirst) {
  Date d;
  return parseDate(text, dayFirst, d);
}

bool QorOutlineWalk::outlineDayFirst() const {
  // Without a document the order is month first.
  return o_.document() && o_.document()->attributeSettings.dateOrder != 0;
}

void QorOutlineWalk::associatedWith(uint32_t a, std::vector<uint32_t> &out) const {
  std::vector<uint32_t> found;
  uint32_t dim = dimOf_[a];
  for (uint32_t p = 0; p < o_.size(); ++p) {
    const OutlineMember *m = o_.member(p);
    // Leaves out the root, the dimensions themselves and the members of attribute dimensions.
    if (m->generation <= 2 || o_.member(dimOf_[p])->dimensionType == OUT_DIM_ATTRIBUTE) continue;
    QORATTRQUERY q = {};
    q.name = m->name;
    q.input = QOR_ATTRQ_MEMBER;
    q.output = QOR_ATTRQ_MEMBERS;
    q.operation = QOR_ATTRQ_ASSOCIATIONS;
    found.clear();
    // A query that returns nonzero counts as no association, and the walk goes on.
    if (o_.attributes(q, found) != 0) continue;
    for (uint32_t v : found)
      if (dimOf_[v] == dim && v >= a && v < ends_[a]) {
        out.push_back(p);
        break;
      }
  }
}

bool QorOutlineWalk::withAttribute(uint32_t a, const AttrTest &test, std::vector<uint32_t> &out,
                                   std::string &reason) const {
  const OutlineMember *ad = o_.member(a);
  bool contains = isContains(test.op);
  int64_t target = -1;
  // Contains does not compare values: it finds the named member in this attribute dimension and
  // takes what is associated with its subtree.
  if (contains) {
    target = o_.find(test.value.c_str(), ad);
    if (target < 0) {
      reason = qor::messageFor(qor::Msg::SetNoAttributeMember, {});
      return false;
    }
    associatedWith((uint32_t)target, out);
    return true;
  }
  uint32_t type = ad->attributeType;
  double number = 0;
  Date date;
  // The value is converted once, before the walk, so one of the wrong type fails with nothing
  // added to out.
  if (type == OUT_ATTR_NUMERIC && !parseNumber(test.value, number)) {
    reason = qor::messageFor(qor::Msg::SetNotNumber, {});
    return false;
  }
  if (type == OUT_ATTR_DATE && !parseDate(test.value, test.dayFirst, date)) {
    reason = qor::messageFor(qor::Msg::SetNotDate, {});
    return false;
  }
  // Member names follow the outline's date order, which may differ from test.dayFirst used for the
  // value above.
  bool dayFirst = outlineDayFirst();
  // Applied to the name of an associated attribute member. A name that is not a number or date of
  // the required type fails every operator, "!=" included.
  auto compare = [&](const char *leaf) {
    int order;
    if (type == OUT_ATTR_NUMERIC) {
      double v;
      if (!parseNumber(leaf, v)) return false;
      order = v < number ? -1 : v > number ? 1 : 0;
    } else if (type == OUT_ATTR_DATE) {
      Date d;
      if (!parseDate(leaf, dayFirst, d)) return false;
      order = d < date ? -1 : d == date ? 0 : 1;
    } else {
      order = gcCompareText(leaf, test.value.c_str(), !o_.caseSensitive());
      order = order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    const std::string &op = test.op;
    if (op == "=") return order == 0;
    if (op == "!=" || op == "<>") return order != 0;
    if (op == "<") return order < 0;
    if (op == ">") return order > 0;
    if (op == "<=") return order <= 0;
    // Of the operators in isComparison only ">=" is left here.
    return order >= 0;
  };
  std::vector<uint32_t> found;
  for (uint32_t p = 0; p < o_.size(); ++p) {
    const OutlineMember *m = o_.member(p);
    if (m->generation <= 2 || o_.member(dimOf_[p])->dimensionType == OUT_DIM_ATTRIBUTE) continue;
    QORATTRQUERY q = {};
    q.name = m->name;
    q.input = QOR_ATTRQ_MEMBER;
    q.output = QOR_ATTRQ_MEMBERS;
    q.operation = QOR_ATTRQ_ASSOCIATIONS;
    found.clear();
    if (o_.attributes(q, found) != 0) continue;
    for (uint32_t v : found)
      if (dimOf_[v] == a && compare(o_.member(v)->name)) {
        out.push_back(p);
        break;
      }
  }
  return true;
}
