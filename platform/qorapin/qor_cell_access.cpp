// The per-cell access check (see qor_cell_access.h). Rows are tested in turn; a row matches
// a cell when the cell's member of every dimension the row names is one it selects.
#include "qor_cell_access.h"

namespace qor {

void CellAccess::addRow(Row row) {
  rows_.push_back(std::move(row));
  bound_.clear();
  width_ = 0;
}

void CellAccess::bind(const std::vector<std::string> &dimensions) {
  bound_.clear();
  width_ = dimensions.size();
  names_.assign(width_, nullptr);
  for (const Row &r : rows_) {
    Bound b{r.level, false, {}};
    for (const Set &s : r.sets) {
      size_t d = 0;
      while (d < dimensions.size() && dimensions[d] != s.dimension) ++d;
      if (d == dimensions.size()) {
        b.never = true;
        break;
      }
      b.sets.emplace_back(d, &s.members);
    }
    if (!b.never) bound_.push_back(std::move(b));
  }
}

uint16_t CellAccess::levelOf(const std::string *const *names) const {
  if (!restricted()) return level_;
  bool named = false;
  uint16_t best = 0;
  for (const Bound &b : bound_) {
    bool match = true;
    for (const auto &s : b.sets)
      if (!s.second->count(*names[s.first])) {
        match = false;
        break;
      }
    if (!match) continue;
    if (!named || b.level > best) best = b.level;
    named = true;
  }
  return named ? best : level_;
}

uint16_t CellAccess::levelOf(const CellStore &cells, size_t cell) const {
  if (!restricted()) return level_;
  if (width_ != cells.width()) return 0;  // not bound to this store: refused
  for (size_t d = 0; d < width_ && d < cells.width(); ++d) names_[d] = &cells.member(cell, d);
  return levelOf(names_.data());
}

}  // namespace qor
