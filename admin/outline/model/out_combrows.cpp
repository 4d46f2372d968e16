// The combination-alias list's row texts, sized to their content: aliases and combinations
// read from a file have no length limit.
#include "out_combrows.h"

#include <string.h>

#include "gc_chars.h"

namespace {

int widthOf(const OutTextMeasure &m, const char *text, size_t bytes) {
  return m.width ? m.width(m.context, text, bytes) : 0;
}

// The text of `chars` leading characters followed by ".".
std::string cutAt(const char *alias, const std::vector<size_t> &offsets, size_t chars) {
  std::string s(alias, offsets[chars]);
  s += '.';
  return s;
}

}  // namespace

std::string outShortenComboAlias(const char *alias, int listWidth, const OutTextMeasure &measure) {
  if (!alias) alias = "";
  const int half = listWidth / 2;
  const size_t bytes = strlen(alias);
  if (widthOf(measure, alias, bytes) + measure.averageCharWidth <= half) return alias;
  // offsets[k] is the byte offset of character k; offsets[n] the end.
  std::vector<size_t> offsets;
  for (size_t at = 0;;) {
    offsets.push_back(at);
    const int step = gcCharLen(alias + at);
    if (!step) break;
    at += step;
  }
  const size_t n = offsets.size() - 1;
  if (n <= 3) return alias;
  // Cutting one step at a time keeps n - 3, n - 5, ... characters and stops at the first
  // that fits or at a text of three characters or fewer (two kept and the "."). Widths grow
  // with the kept characters, so the same step is found by halving over the steps.
  auto kept = [&](size_t j) { return n - 3 - 2 * j; };
  auto fits = [&](size_t j) {
    std::string s = cutAt(alias, offsets, kept(j));
    return widthOf(measure, s.c_str(), s.size()) + measure.averageCharWidth <= half;
  };
  // The last step is the first whose text has three characters or fewer (kept <= 2).
  const size_t last = (n - 4) / 2;
  size_t lo = 0, hi = last;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (fits(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  return cutAt(alias, offsets, kept(lo));
}

std::vector<OutCombinationRow> outCombinationRows(const CombinationAlias *list, int listWidth,
                                                  const OutTextMeasure &measure, int *widest) {
  std::vector<OutCombinationRow> rows;
  int most = 0;
  for (const CombinationAlias *c = list; c; c = c->next) {
    OutCombinationRow row{outShortenComboAlias(c->alias, listWidth, measure), 0};
    if (c->memberCombination) {
      row.text += '\t';
      row.text += c->memberCombination;
      row.extent = widthOf(measure, c->memberCombination, strlen(c->memberCombination)) +
                   2 * measure.averageCharWidth + listWidth / 2;
      if (row.extent > most) most = row.extent;
    }
    rows.push_back(std::move(row));
  }
  if (widest) *widest = most;
  return rows;
}
