// Rows of the member sheet's combination-alias list: the alias, shortened to fit the left
// half of the list, a tab and the member combination. Widths come from a callback so that
// the list's font measures them on Windows and a test measures them anywhere.
#ifndef OUT_COMBROWS_H
#define OUT_COMBROWS_H

#include <stddef.h>

#include <string>
#include <vector>

#include "out_model.h"

// Width in pixels of the first bytes of text.
typedef int (*OutTextWidthFn)(void *context, const char *text, size_t bytes);

struct OutTextMeasure {
  OutTextWidthFn width;
  void *context;
  int averageCharWidth;
};

// The alias as the list shows it: while its width plus the average character width exceeds
// half the list, it is cut to its first n - 3 characters followed by "." (n its length in
// characters); a text of three characters or fewer is not cut. Cuts fall between characters.
std::string outShortenComboAlias(const char *alias, int listWidth, const OutTextMeasure &measure);

struct OutCombinationRow {
  std::string text;  // shortened alias, then a tab and the combination when there is one
  int extent;        // the row's width for the horizontal scroll range; 0 without combination
};

// One row per entry in list order; the widest extent in *widest (0 when none).
std::vector<OutCombinationRow> outCombinationRows(const CombinationAlias *list, int listWidth,
                                                  const OutTextMeasure &measure, int *widest);

#endif
