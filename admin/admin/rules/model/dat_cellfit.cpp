// Cell texts for the sample grid: a text beyond the grid's cell limit is cut on a character
// boundary of code page 932 and ends in the cut mark, so the user sees that it goes on.
#include <string.h>

#include "adm_text.h"
#include "dat_model.h"

int datFitCellText(char* text, size_t limit) {
  if (!text) return 0;
  const size_t length = strlen(text);
  const size_t mark = sizeof kDatCutMark - 1;
  if (length <= limit || limit < mark) return 0;
  const size_t kept = admTextFit(text, length, limit - mark);
  memcpy(text + kept, kDatCutMark, mark + 1);
  return 1;
}
