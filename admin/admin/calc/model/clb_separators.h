// Separator runs of a formula text: the weight the storage recommendation gives a formula.
#ifndef CLB_SEPARATORS_H
#define CLB_SEPARATORS_H

#include <stdint.h>

// Runs of separator characters outside double-quoted text; 0 for a null text.
uint32_t clbCountFormulaSeparators(const char *formula);
// The same count under the name the outline editor's formula display calls.
inline uint32_t clbCountFormulaTokens(const char *formula) { return clbCountFormulaSeparators(formula); }

#endif
