// Partition areas over a read outline (see qor_area.h).
#include "qor_area.h"
#include "qor_messages.h"

#include <algorithm>

#include "otl_query.h"
#include "qor_member_walk.h"

namespace {

// An area is kept as one entry for each dimension that holds cells, in the order of the outline
// walk, with either a sorted list of member positions or a mark for the whole dimension.
// qorParseArea builds it from text, and qorAreasOverlap compares two areas entry by entry, so both
// must come from the same outline.
bool stored(const OutlineMember *m) {
  return m->shareOption != OUT_SHARE_SHARED && m->shareOption != OUT_SHARE_LABEL_ONLY && m->shareOption != OUT_SHARE_DYNAMIC;
}

bool holdsCells(const OtlOutline &o, uint32_t dimension) {
  uint8_t type = o.member(dimension)->dimensionType;
  return type != OUT_DIM_ATTRIBUTE && type != OUT_DIM_ATTRIBUTE_CALC;
}

// Whether two sorted position lists share one.
bool meet(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i] == b[j]) return true;
    if (a[i] < b[j]) {
      ++i;
    } else {
      ++j;
    }
  }
  return false;
}

}  // namespace

uint64_t qorStoredMembers(const QorOutlineWalk &walk, uint32_t dimension) {
  const OtlOutline &o = walk.outline();
  uint64_t n = 0;
  for (uint32_t p = dimension; p < walk.end(dimension); ++p)
    if (stored(o.member(p))) ++n;
  return n;
}

bool qorParseArea(const QorOutlineWalk &walk, const char *text, size_t size, QorArea &area, QorMemberSetError &error) {
  area = QorArea();
  QorMemberSets sets;
  QorMemberSetOptions options;
  options.trailingSeparator = true;
  options.keepEmptyDimensions = true;
  if (!qorParseMemberSets(walk, text, size, sets, error, options)) return false;
  const OtlOutline &o = walk.outline();
  bool none = false;  // an attribute selection found no base member: no cell at all
  for (const QorMemberSets::Dimension &d : sets.dimensions) {
    if (holdsCells(o, d.dimension)) continue;
    // An attribute dimension left without members makes the area empty, while one that still has
    // members is reported as an error.
    if (d.members.empty()) {
      none = true;
      continue;
    }
    error = QorMemberSetError();
    error.position = 1;
    error.token = o.member(d.dimension)->name;
    error.reason = qor::messageFor(qor::Msg::AreaAttributeMembers, {});
    return false;
  }
  // A double, because the product soon outgrows 64 bits: ten dimensions of 1000 members give 10 to
  // the power of 30.
  double cells = 1;
  for (uint32_t d : walk.dimensions()) {
    if (!holdsCells(o, d)) continue;
    QorArea::Dimension e;
    e.dimension = d;
    if (const std::vector<uint32_t> *named = sets.of(d)) {
      // A shared member names the cells of its stored namesake.
      e.members.reserve(named->size());
      for (uint32_t p : *named) {
        const OutlineMember *m = o.member(p);
        int64_t own = m->shareOption == OUT_SHARE_SHARED ? o.find(m->name, o.member(d)) : -1;
        // If no stored namesake is found, the shared member's own position is kept.
        e.members.push_back(own >= 0 ? (uint32_t)own : p);
      }
      std::sort(e.members.begin(), e.members.end());
      // Naming a member and its shared copy yields the same position twice; it must count once.
      // The sorting also serves meet, which relies on ascending lists.
      e.members.erase(std::unique(e.members.begin(), e.members.end()), e.members.end());
      e.count = e.members.size();
    } else {
      // The member list stays empty here, so readers have to test all before they look at members.
      e.all = true;
      e.count = qorStoredMembers(walk, d);
    }
    cells *= (double)e.count;
    area.dimensions.push_back(std::move(e));
  }
  area.empty = none || area.dimensions.empty() || cells == 0;
  area.cells = area.empty ? 0 : cells;
  return true;
}

bool qorAreasOverlap(const QorArea &a, const QorArea &b) {
  if (a.empty || b.empty || a.dimensions.size() != b.dimensions.size()) return false;
  for (size_t i = 0; i < a.dimensions.size(); ++i) {
    const QorArea::Dimension &x = a.dimensions[i], &y = b.dimensions[i];
    if (x.count == 0 || y.count == 0) return false;
    // A whole dimension meets any selection, since empty ones were ruled out just above.
    if (x.all || y.all) continue;
    // One dimension without a common member is enough to keep the areas apart.
    if (!meet(x.members, y.members)) return false;
  }
  return true;
}
